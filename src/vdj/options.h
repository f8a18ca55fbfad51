#pragma once
// The VirtualDJ options editor. Not built yet: the entry returns at once.
namespace vc::vdj {
void OpenSettingsPanel();
}  // namespace vc::vdj
