// For the compile check on a machine without macOS's headers only: the dyld call the program
// uses, as macOS declares it. A Mac build uses the system's own header.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif
int _NSGetExecutablePath(char* buf, uint32_t* bufsize);
#ifdef __cplusplus
}
#endif
