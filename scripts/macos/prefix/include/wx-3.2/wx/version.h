// A stand-in for the configure check: the version numbers CMake reads from wxWidgets.
#define wxMAJOR_VERSION 3
#define wxMINOR_VERSION 2
#define wxRELEASE_NUMBER 6
