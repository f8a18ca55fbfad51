#pragma once
// Helpers shared by the windows of this library.
#include <string>
#include <vector>

#include "ui/window.h"

namespace vc::pads::detail {

// VirtualDJ's Pads folder.
std::string PadsFolder();
// Spoken, then shown in an error box.
void ShowAndSay(const std::string& text);
// A gadget in font 1.
void Gadget(int id, int window, ui::GadgetKind kind, int x, int y, int width, int height,
            const std::string& text, const std::string& name = "", std::vector<ui::Column> columns = {});
bool OpenDialog(int id, const std::string& title, int width, int height, int parent);
// Closes window, brings parent back to the front and hands a close request of another window back
// to the loop beneath.
void EndDialog(int window, int parent, const ui::Event& ended_by);

}  // namespace vc::pads::detail
