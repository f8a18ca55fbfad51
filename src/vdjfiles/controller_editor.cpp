// The controller mapping editor: a chooser of the user's controller mappers, then a window that
// lists a mapper's controls and their actions, edits one action, and puts every control into the
// help mode or out of it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/helpers.h"
#include "language/language.h"
#include "language/text.h"
#include "platform/fs.h"
#include "speech/speech.h"
#include "ui/dialog.h"
#include "ui/ui.h"
#include "ui/window.h"
#include "vdj/install.h"
#include "vdj/text.h"
#include "vdjfiles/internal.h"
#include "vdjfiles/vdjfiles.h"

namespace vc::vdjfiles {

namespace fs = platform::fs;
using lang::ReplaceAll;

namespace {

constexpr int kMainWindow = 100;
constexpr int kEditorWindow = 520;
constexpr int kEditorText = 521;
constexpr int kEditorList = 522;
constexpr int kChooserWindow = 523;
constexpr int kChooserList = 524;

// Editor shortcut command whose event number is not its key's code.
constexpr int kRemoveHelp = 117;

constexpr std::string_view kMapStart = "<map value=\"";
constexpr std::string_view kActionStart = "action=\"";

// Cuts at the last dot only, so "My.Deck.xml" becomes "My.Deck".
std::string NameWithoutExtension(std::string_view file) {
  const std::size_t dot = file.rfind('.');
  return std::string(dot == std::string_view::npos ? file : file.substr(0, dot));
}

// Takes the mapper's text with its line ends removed. The last two tests have no closing quote, so
// they turn away every device name that begins that way, while the keyboard test matches the whole
// name.
bool Offered(std::string_view joined) {
  return joined.find("<mapper device=") != std::string_view::npos &&
         joined.find("<mapper device=\"KEYBOARD\"") == std::string_view::npos &&
         joined.find("<mapper device=\"Kestrovan") == std::string_view::npos &&
         joined.find("<mapper device=\"SIMPLE_MIDI_") == std::string_view::npos;
}

// A text shown in one cell: the list's columns are separated by line feeds.
std::string OneLine(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  return out;
}

void ShowHelp() {
  ui::MessageBox(ui::StripAmpersands(lang::Text("LangHelp")),
                 vdj::text::LineBreaks(lang::Text("LangControllerEditorHelp")));
}

// The editor of one mapper: it owns the entries it shows and writes them back after asking.
class Editor {
 public:
  Editor(std::string file, std::vector<ControllerMapEntry> entries)
      : file_(std::move(file)), entries_(std::move(entries)) {}

  // Shows the window and handles its keys until it closes. The handlers change only entries_ in
  // memory; the file is touched at the end, through OfferSave.
  void Run() {
    ui::Dialog d(
        {.window = {.id = kEditorWindow,
                    .title = lang::Text("LangControlerEditorTitle") + " : " + NameWithoutExtension(file_),
                    .width = 1000,
                    .height = 400,
                    .parent = kMainWindow},
         .gadgets = {{.id = kEditorText,
                      .kind = ui::GadgetKind::Text,
                      .x = 10,
                      .y = 5,
                      .width = 980,
                      .height = 30,
                      .text = lang::Text("LangPressF1forKeyboardcommandList")},
                     {.id = kEditorList,
                      .kind = ui::GadgetKind::ListIcon,
                      .x = 10,
                      .y = 40,
                      .width = 980,
                      .height = 350,
                      .columns = {{lang::Text("LangAction"), 300}, {lang::Text("LangValue"), 680}}}},
         .label_font = true,
         .shortcuts = {{ui::key::Return, ui::kNone, ui::cmd::kReturn},
                       {ui::key::Escape, ui::kNone, ui::cmd::kEscape},
                       {ui::key::F1, ui::kNone, ui::cmd::kF1},
                       {'h', ui::kNone, 'h'},
                       {'h', ui::kShift, kRemoveHelp}}});
    if (!d.Open()) return;
    FillRows();
    ui::SetActiveGadget(kEditorList);
    d.OnActivate(kEditorList,
                 [this](int row) {
                   EditRow(row);
                   return ui::Next::Stay;
                 })
        .OnCommand(ui::cmd::kEscape, [] { return ui::Next::Close; })
        .OnCommand(ui::cmd::kF1, ui::Staying(ShowHelp))
        .OnCommand('h', ui::Staying([this] { AddHelpMode(); }))
        .OnCommand(kRemoveHelp, ui::Staying([this] { RemoveHelpMode(); }));
    d.Run();
    // Whichever way the editor is left, edits are not dropped without a question.
    OfferSave();
    d.Finish();
  }

 private:
  // Row n of the list is entries_[n], which EditRow relies on, so no entry may be skipped or
  // sorted here. OneLine flattens only what is displayed; the entry keeps its real text.
  void FillRows() {
    ui::ClearGadgetItems(kEditorList);
    for (const auto& e : entries_)
      ui::AddGadgetItem(kEditorList, -1, OneLine(e.value) + "\n" + OneLine(e.action));
  }

  // A row outside the list, such as -1 when nothing is selected, moves the focus but selects
  // nothing.
  static void FocusRow(int row) {
    ui::SetActiveGadget(kEditorList);
    if (row >= 0 && row < ui::CountGadgetItems(kEditorList)) ui::SetGadgetState(kEditorList, row);
  }

  // Compares with the action as last read or saved, so an action that was changed and then changed
  // back is no edit.
  bool HasEdits() const {
    for (const auto& e : entries_)
      if (e.editable && e.action != e.readAction) return true;
    return false;
  }

  // The selected row's action in an input box; nothing without a selected row.
  void EditRow(int row) {
    if (row < 0 || row >= static_cast<int>(entries_.size())) return;
    ControllerMapEntry& entry = entries_[static_cast<std::size_t>(row)];
    if (!entry.editable) {
      ui::MessageBox("", lang::Text("LangControllerEntryReadOnly"));
    } else {
      const std::string prompt = ReplaceAll(lang::Text("LangEditActionPrompt"), "@@", entry.value);
      const auto answer = ui::InputBox(lang::Text("LangEditActionTitle"), prompt, entry.action);
      // Cancelling, clearing the box or leaving the text alone changes nothing; an action
      // therefore cannot be emptied from this box.
      if (answer && !answer->empty() && *answer != entry.action) {
        entry.action = *answer;
        FillRows();
      }
    }
    FocusRow(row);
  }

  // Puts the help prefix in front of each editable action. Actions that already begin with a help
  // mode test are passed over, so running the command twice does not stack two prefixes.
  void AddHelpMode() {
    if (ui::MessageBox("", lang::Text("LangControllerAddHelpMode"), ui::Buttons::YesNo) != ui::Answer::Yes)
      return;
    for (auto& e : entries_)
      if (e.editable && !detail::HasHelpModePrefix(e.action))
        e.action = detail::HelpModePrefix(e.value) + e.action;
    Refill();
  }

  // Covers help prefixes that were in the file before the editor opened as well as those added in
  // this session; actions without one come back unchanged.
  void RemoveHelpMode() {
    if (ui::MessageBox("", lang::Text("LangControllerRemoveHelpMode"), ui::Buttons::YesNo) != ui::Answer::Yes)
      return;
    for (auto& e : entries_)
      if (e.editable) e.action = detail::WithoutHelpMode(e.value, e.action);
    Refill();
  }

  // The selected row has to be read before FillRows clears the list, or the user would lose their
  // place.
  void Refill() {
    const int row = ui::GetGadgetState(kEditorList);
    FillRows();
    FocusRow(row);
  }

  // Asks and, on Yes, writes the edits. Nothing is asked when nothing was edited.
  void OfferSave() {
    if (!HasEdits()) return;
    if (ui::MessageBox("", lang::Text("LangSaveControllerConfigFile"), ui::Buttons::YesNo) != ui::Answer::Yes)
      return;
    // ChangedOnDisk is returned before anything is written, so none of the edits reach the file,
    // not even those whose lines still matched. Both failures are spoken as well as shown.
    switch (detail::SaveControllerMapperEdits(file_, entries_)) {
      case detail::SaveResult::Saved:
        ui::MessageBox("", lang::Text("LangControllerConfigUpdated"));
        break;
      case detail::SaveResult::ChangedOnDisk:
        speech::Speak(lang::Text("LangControllerMapChangedOnDisk"));
        ui::MessageBox(lang::Text("LangError"), lang::Text("LangControllerMapChangedOnDisk"));
        break;
      case detail::SaveResult::Failed:
        speech::Speak(lang::Text("LangControllerMapWriteFailed"));
        ui::MessageBox(lang::Text("LangError"), lang::Text("LangControllerMapWriteFailed"));
        break;
    }
  }

  std::string file_;
  std::vector<ControllerMapEntry> entries_;
};

}  // namespace

namespace detail {

// Splits at CR LF, LF or a lone CR and keeps each line's own end beside it, so joining text and
// end of every line gives the input back byte for byte. Saving depends on that. A text that ends
// with a line end gets no extra empty line, an unfinished last line has an empty end, and an empty
// text gives no lines.
std::vector<Line> SplitKeepingEnds(std::string_view text) {
  std::vector<Line> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) {
      lines.push_back({std::string(text.substr(pos)), ""});
      break;
    }
    std::size_t after = end + 1;
    // CR LF must count as one end; taken as two, it would put an empty line after each real one.
    if (text[end] == '\r' && after < text.size() && text[after] == '\n') ++after;
    lines.push_back({std::string(text.substr(pos, end - pos)), std::string(text.substr(end, after - end))});
    pos = after;
  }
  return lines;
}

// Reads the first map element of a line, or gives nothing when there is none or when the line has
// a value beginning with LED or BAR. Value and action are decoded for display, while originalLine
// keeps the raw text that saving compares with the file.
std::optional<ControllerMapEntry> ReadControllerMapLine(std::string_view line) {
  const std::size_t at = line.find(kMapStart);
  if (at == std::string_view::npos || line.find("<map value=\"LED") != std::string_view::npos ||
      line.find("<map value=\"BAR") != std::string_view::npos)
    return std::nullopt;
  ControllerMapEntry entry;
  entry.originalLine = std::string(line);
  const ActionSpan span = FindActionSpan(line);
  const std::size_t value_begin = at + kMapStart.size();
  // Without a closing quote the value runs to the end of the line. Such an entry is still listed
  // but cannot be edited, because FindActionSpan gives up on the same missing quote.
  const std::size_t value_end = line.find('"', value_begin);
  entry.value = vdj::text::DecodeXml(line.substr(
      value_begin, value_end == std::string_view::npos ? std::string_view::npos : value_end - value_begin));
  if (span.begin != std::string_view::npos)
    entry.action = vdj::text::DecodeXml(line.substr(
        span.begin, span.end == std::string_view::npos ? std::string_view::npos : span.end - span.begin));
  // The baseline for finding edits: HasEdits and the save both look at whether action still equals
  // it.
  entry.readAction = entry.action;
  entry.editable = span.complete;
  return entry;
}

std::vector<ControllerMapEntry> ReadControllerMapEntries(std::string_view text) {
  std::vector<ControllerMapEntry> entries;
  const std::vector<Line> lines = SplitKeepingEnds(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (auto entry = ReadControllerMapLine(lines[i].text)) {
      // Counts every line of the file, not only those with entries, because the save uses it as an
      // index into a fresh split. Both sides must therefore split with SplitKeepingEnds.
      entry->line = i;
      entries.push_back(std::move(*entry));
    }
  }
  return entries;
}

// Finds the raw, still escaped action between its quotes, as offsets into line with end just past
// the last character. In <map value="A" action="x" /> the value's closing quote is at 13, begin is
// 23 and end is 24. When the closing quote is missing, begin is set and end is npos, so the action
// can be shown but complete stays false.
ActionSpan FindActionSpan(std::string_view line) {
  ActionSpan span;
  const std::size_t at = line.find(kMapStart);
  if (at == std::string_view::npos) return span;
  const std::size_t value_end = line.find('"', at + kMapStart.size());
  if (value_end == std::string_view::npos) return span;
  const std::size_t action = line.find(kActionStart, value_end + 1);
  if (action == std::string_view::npos) return span;
  span.begin = action + kActionStart.size();
  span.end = line.find('"', span.begin);
  // Only an element that ends on this line is rewritten: the rest of a longer one is out of sight.
  span.complete = span.end != std::string_view::npos && line.find('>', span.end) != std::string_view::npos;
  return span;
}

// For the value PLAY this gives: var $helpmode 1 ? show_text "#PLAY" 40ms : and a blank, after
// which the control's own action follows. WithoutHelpMode builds the same text again to remove it,
// so a change of wording here makes older prefixes fall to its second way.
std::string HelpModePrefix(std::string_view value) {
  // The control's name becomes a script string: quotes and backquotes would end it.
  std::string name;
  for (char c : value)
    if (c != '"' && c != '\'' && c != '`') name += c;
  return "var $helpmode 1 ? show_text \"#" + name + "\" 40ms : ";
}

// Looser than HelpModePrefix: it also recognises a help test with another text or duration, such
// as one typed by hand.
bool HasHelpModePrefix(std::string_view action) { return action.starts_with("var $helpmode "); }

// The exact prefix is cut by its length, because a control name may itself contain " : " and a
// search would then stop inside the name. Another help prefix is cut after its first " : ", and an
// action without that separator comes back whole.
std::string WithoutHelpMode(std::string_view value, std::string_view action) {
  const std::string prefix = HelpModePrefix(value);
  if (action.starts_with(prefix)) return std::string(action.substr(prefix.size()));
  if (!HasHelpModePrefix(action)) return std::string(action);
  const std::size_t colon = action.find(" : ");
  return std::string(colon == std::string_view::npos ? action : action.substr(colon + 3));
}

// Reads the file again and puts each edited action into its line, working on a copy in memory that
// is written once at the end. Either all edits are written or none, and changes made to other
// lines in the meantime are kept.
SaveResult SaveControllerMapperEdits(const std::string& file, std::vector<ControllerMapEntry>& entries) {
  const std::string path = DocsPath("Mappers", file);
  auto data = fs::ReadFile(path);
  if (!data) return SaveResult::Failed;
  std::vector<Line> lines = SplitKeepingEnds(*data);
  bool changed = false;
  for (const auto& e : entries) {
    if (!e.editable || e.action == e.readAction) continue;
    // Only edited entries are compared. If another program added a line above one of them, the
    // line at that index has different text and the save stops instead of changing the wrong
    // control.
    if (e.line >= lines.size() || lines[e.line].text != e.originalLine) return SaveResult::ChangedOnDisk;
    std::string& line = lines[e.line].text;
    const ActionSpan span = FindActionSpan(line);
    if (!span.complete) return SaveResult::ChangedOnDisk;
    // Only the part between the quotes is replaced, so other attributes and spacing stay. Escaping
    // is needed because the action was decoded for editing: a quote inside it would otherwise end
    // the attribute early.
    line.replace(span.begin, span.end - span.begin, vdj::text::EscapeXmlAttribute(e.action));
    changed = true;
  }
  // Without edits nothing is written, and the result still counts as saved.
  if (!changed) return SaveResult::Saved;
  std::string text;
  for (const auto& l : lines) text += l.text + l.end;
  if (!fs::WriteFileAtomic(path, text)) return SaveResult::Failed;
  // What is on disk now is what the next save starts from.
  for (auto& e : entries) {
    if (!e.editable || e.action == e.readAction) continue;
    // Without this, a second save with the same entries would compare the file with the old line
    // and report a change on disk. It must follow the successful write, so that after a failed one
    // the edits still count as unsaved.
    e.originalLine = e.newLine = lines[e.line].text;
    e.readAction = e.action;
  }
  return SaveResult::Saved;
}

}  // namespace detail

// Lists the file names, with extension, of the mappers the editor can open. A missing or
// unreadable folder gives an empty list, and files that cannot be read are left out, except for
// those that are too large.
std::vector<std::string> OfferedControllerMappers() {
  std::vector<std::string> files;
  const std::string folder = detail::DocsPath("Mappers");
  if (auto listed = fs::ListFolder(folder)) {
    for (const auto& entry : *listed) {
      if (entry.is_folder || !entry.name.ends_with(".xml")) continue;
      fs::ReadProblem problem = fs::ReadProblem::kNone;
      auto data = fs::ReadFile(fs::Join(folder, entry.name), vdj::kLargestSharedFile, &problem);
      // Too large to be read here: offered, so that opening it says why it is not read.
      if (problem == fs::ReadProblem::kTooLarge) {
        files.push_back(entry.name);
        continue;
      }
      if (!data || fs::IsFolder(fs::Join(folder, entry.name))) continue;
      // Offered searches one continuous string, so the line ends are dropped first.
      std::string joined;
      for (std::string_view line : lang::SplitLines(*data)) joined += line;
      if (Offered(joined)) files.push_back(entry.name);
    }
  }
  return files;
}

// Gives the chosen file name with its extension, or "" when there is no mapper, the window does
// not open or the user picks nothing.
std::string SelectControllerMapper() {
  const std::vector<std::string> files = OfferedControllerMappers();
  if (files.empty()) {
    ui::MessageBox("", lang::Text("LangControllerEditorNoConfigsFound"));
    return "";
  }
  const std::string title = lang::Text("LangControllerConfigToOpen");
  ui::Dialog d(
      {.window = {.id = kChooserWindow, .title = title, .width = 600, .height = 300, .parent = kMainWindow},
       .gadgets = {{.id = kChooserList,
                    .kind = ui::GadgetKind::ListView,
                    .width = 600,
                    .height = 300,
                    .name = title}},
       .shortcuts = {{ui::key::Return, ui::kNone, ui::cmd::kReturn},
                     {ui::key::Escape, ui::kNone, ui::cmd::kEscape}}});
  if (!d.Open()) return "";
  std::vector<std::string> rows;
  // The rows keep the order of files, so the picked row number is also the index of the full name.
  for (const auto& name : files) rows.push_back(NameWithoutExtension(name));
  const auto chosen = ui::PickRow(d, kChooserList, rows);
  return chosen ? files[static_cast<std::size_t>(*chosen)] : std::string();
}

// Runs chooser, reading and editor in turn, and ends quietly when a step gives nothing, including
// a mapper without entries to list. The result is 0 in every case, so it does not tell whether
// anything was saved.
int EditControllerMap() {
  const std::string file = SelectControllerMapper();
  if (file.empty()) return 0;
  auto data = detail::ReadMapFile(detail::DocsPath("Mappers", file));
  if (!data) return 0;
  std::vector<ControllerMapEntry> entries = detail::ReadControllerMapEntries(*data);
  if (entries.empty()) return 0;
  Editor(file, std::move(entries)).Run();
  return 0;
}

}  // namespace vc::vdjfiles
