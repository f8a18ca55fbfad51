/*
 * Makes numbered generations of three files, writes them through the program's own writers, and
 * tells from a text read back which generation it is. Settings and preferences texts depend only
 * on n and lines, so GenerationOf can take the number out of a text, build that generation again
 * with TextOf and compare the two whole. The stored preferences have no such builder: the program
 * saves them and the result is read. The folder and connection count set for a save are global and
 * stay set afterwards.
 */
#include "writers.h"

#include "../support/temp_dir.h"
#include "app/preferences.h"
#include "base/build_settings.h"
#include "base/hooks.h"
#include "core/globals.h"
#include "core/prefs_file.h"
#include "core/scrambler.h"
#include "platform/fs.h"
#include "vdj/install.h"
#include "vdj/settings.h"
#include "vdjfiles/vdjfiles.h"

namespace vc::safety {
namespace fs = platform::fs;

namespace {

// Each setting line repeats n, so a text mixed from two generations matches neither. For n = 7 the
// first of them reads <setting0>value 7</setting0>.
std::string SettingsText(int64_t n, int lines) {
  std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<settings>\r\n\t<generation>" +
                  std::to_string(n) + "</generation>\r\n";
  for (int i = 0; i < lines; ++i)
    s += "\t<setting" + std::to_string(i) + ">value " + std::to_string(n) + "</setting" + std::to_string(i) +
         ">\r\n";
  return s + "</settings>\r\n";
}

core::PrefsDocument PrefsOf(int64_t n, int lines) {
  core::PrefsDocument doc;
  doc.SelectGroup("Speech");
  doc.WriteNumber("Generation", n);
  for (int i = 0; i < lines; ++i) doc.WriteText("Key" + std::to_string(i), "value " + std::to_string(n));
  return doc;
}

// The stored preferences of generation n: the program's values with the connection count n.
bool SaveStored(const std::string& vdj, int64_t n) {
  vdj::state().VDJDocsPath = vdj;
  // The count is 32 bits wide, so n has to fit or StoredGeneration reads back another number.
  core::G().ConnectCount = static_cast<int32_t>(n);
  return app::SaveSettings();
}

// The generation a Qantor.bin says it is, unscrambled the way the program reads it.
int64_t StoredGeneration(std::string_view bytes) {
  if (bytes.ends_with('\n')) bytes.remove_suffix(1);
  std::u16string units =
      core::CryptString(app::DecodeUnits(bytes), 1, core::BuildSetting("VOCENTRA_PREFERENCES_KEY"), 4, 200);
  core::PrefsDocument doc = core::PrefsDocument::Parse(app::EncodeUnits(units));
  return doc.SelectGroup("VDJ Store") ? doc.ReadNumber("TVDJTR", -1) : -1;
}

// The number after marker, or -1.
int64_t NumberAfter(const std::string& text, const std::string& marker) {
  // Only the first marker counts, and digits must follow it directly: "<generation>42<" gives 4,
  // then 4 * 10 + 2 = 42, while a marker at the end of a cut text gives -1.
  size_t at = text.find(marker);
  if (at == std::string::npos) return -1;
  int64_t n = 0;
  bool digits = false;
  for (at += marker.size(); at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, digits = true)
    n = n * 10 + (text[at] - '0');
  return digits ? n : -1;
}

}  // namespace

const char* Name(File file) {
  switch (file) {
    case File::kSettings:
      return "settings.xml";
    case File::kPrefs:
      return "preferences file";
    case File::kStored:
      return "Qantor.bin";
  }
  return "";
}

std::string PathOf(const std::string& vdj, File file) {
  switch (file) {
    case File::kSettings:
      return vdj + "/settings.xml";
    case File::kPrefs:
      return vdj + "/Vocentra.prefs";
    case File::kStored:
      return vdj + "/Qantor.bin";
  }
  return "";
}

std::string TextOf(File file, int64_t n, int lines) {
  switch (file) {
    case File::kSettings:
      return SettingsText(n, lines);
    case File::kPrefs:
      return PrefsOf(n, lines).Serialize({});
    case File::kStored: {
      // Whatever the program writes for generation n, written aside.
      static test::TempDir aside;
      // This points VDJDocsPath at the folder aside, which is why Write sets the path anew for
      // each save. lines has no effect here, and a failed save gives an empty text.
      return SaveStored(aside.path(), n) ? fs::ReadFile(aside / "Qantor.bin").value_or("") : "";
    }
  }
  return "";
}

bool Write(const std::string& vdj, File file, int64_t n, int lines) {
  switch (file) {
    case File::kSettings:
      vdj::state().VDJDocsPath = vdj;
      return vdj::WriteVDJSettings(SettingsText(n, lines));
    case File::kPrefs: {
      return fs::WriteFileAtomic(PathOf(vdj, file), PrefsOf(n, lines).Serialize({}));
    }
    case File::kStored:
      return SaveStored(vdj, n);
  }
  return false;
}

bool WriteKeyMaps(const std::string& vdj) {
  vdj::state().VDJDocsPath = vdj;
  bool failed = false;
  // The handler holds a reference to the local failed, so it must be taken out before this
  // function returns.
  core::SetFatalExitHandler([&](int) { failed = true; });
  const bool written = vdjfiles::XtractVDJFiles(1, 0, vdjfiles::OnFailure::kEndProgram);
  core::SetFatalExitHandler(nullptr);
  core::SetFatalExitInProgress(false);
  return written && !failed;
}

std::vector<std::string> KeyMapPaths(const std::string& vdj) {
  return {vdj + "/Mappers/KEYBOARD - AccessKeys.xml", vdj + "/Mappers/KEYBOARD - CustomAccessKeys.xml",
          vdj + "/Mappers/Kestrovan.xml", vdj + "/Devices/Kestrovan.xml"};
}

std::vector<std::string> TemporaryFiles(const std::string& vdj) {
  std::vector<std::string> out;
  // A folder that cannot be listed counts as empty. The names come back without their folder.
  for (const std::string& folder : {vdj, vdj + "/Mappers", vdj + "/Devices"})
    for (const auto& e : fs::ListFolder(folder).value_or(std::vector<fs::Entry>{}))
      if (e.name.find(".tmp") != std::string::npos) out.push_back(e.name);
  return out;
}

int64_t GenerationOf(File file, const std::string& text, int lines) {
  int64_t n = -1;
  switch (file) {
    case File::kSettings:
      n = NumberAfter(text, "<generation>");
      break;
    case File::kPrefs: {
      core::PrefsDocument doc = core::PrefsDocument::Parse(text);
      if (doc.SelectGroup("Speech")) n = doc.ReadNumber("Generation", -1);
      break;
    }
    case File::kStored:
      n = StoredGeneration(text);
      break;
  }
  // A settings text of generation 7 cut off after its generation line still yields 7, but differs
  // from the full text and so gives -1. lines must be the value used for writing.
  return n >= 0 && text == TextOf(file, n, lines) ? n : -1;
}

}  // namespace vc::safety
