#pragma once
// Well-known folders. Texts without a trailing "/".
#include <string>

namespace vc::platform::paths {

std::string Home();            // $HOME, else the password database's entry
std::string Documents();       // the XDG documents folder (user-dirs.dirs), else Home()/Documents
std::string ProgramFolder();   // the folder of the running executable
std::string ExecutablePath();  // the running executable's full path, "" when it cannot be found
std::string CurrentFolder();
bool SetCurrentFolder(const std::string& path);
constexpr char kSeparator = '/';
// A private folder of the program's own state: ~/.local/state/vocentra (Linux),
// ~/Library/Application Support/Vocentra (macOS). Not created here.
std::string StateFolder();
// The same folder by the home folder alone, whatever the XDG variables say: for what every login
// of the user must find in one place (the lock against a second copy). Not created here.
std::string HomeStateFolder();

namespace detail {
// The program folder of an executable on macOS: inside an application bundle
// (Vocentra.app/Contents/MacOS/Vocentra) the bundle's Contents folder, else the executable's folder.
std::string BundleProgramFolder(const std::string& executable);
}  // namespace detail

}  // namespace vc::platform::paths
