# The program's version, written only here: the text in the window title and the change log, and the
# number stored in the preferences, sent to the update service and written into language files.
# tools/translations/make_lang.py reads the number from this file.
set(VOCENTRA_VERSION_TEXT "220621")
set(VOCENTRA_VERSION_NUMBER 2206212)
