#pragma once
// The talkover action of keyboard maps ("set $dmmvt 1 & mic_talkover 30% 400ms"), which carries
// the program's talkover level and time into VirtualDJ.
#include <string>
#include <string_view>

namespace vc::vdj {

// text with the talkover action renewed: the values between "set $dmmvt 1 " + joiner +
// " mic_talkover" and the first end_marker after it (trimmed) are taken as the current ones, and
// every action holding exactly them gets level + "% " + time. The text comes back unchanged when
// the action is not there or its values are empty or longer than 12 characters. Bytes outside
// the replaced actions are kept as they are.
std::string RenewTalkoverAction(std::string_view text, std::string_view joiner, std::string_view end_marker,
                                std::string_view level, std::string_view time);

// Carries TalkoverLevel and TalkoverTime into every "*.xml" file of the Mappers folder (not
// subfolders) that holds the talkover action, joined by "&" or "&amp;". A file is rewritten
// (atomically) only when its bytes change; files that cannot be read are left alone.
void UpdateMapperTalkover();

}  // namespace vc::vdj
