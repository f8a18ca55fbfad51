// The synthesizer on macOS: the system's own (NSSpeechSynthesizer), which speaks on the system's
// sound output by itself. synth.cpp calls it only under its lock, from whichever thread holds that
// lock (the main thread or our MIDI thread); each call has its own autorelease pool, as neither
// thread drains one for us.
//
// NSSpeechSynthesizer is deprecated since macOS 14 but still there, and what VoiceOver users
// know; its deprecation warnings are silenced for this file alone.
#import <AppKit/AppKit.h>

#include <string>

#include "platform/synth_engine.h"

#pragma clang diagnostic ignored "-Wdeprecated-declarations"

namespace vc::platform::synth {
namespace {

// The system's voices with its default voice (the user's choice in the system settings) first:
// a new synthesizer speaks with it, and the program starts with the first listed voice shown.
std::vector<std::string> ListVoices() {
  std::vector<std::string> out;
  @autoreleasepool {
    NSString* preferred = [NSSpeechSynthesizer defaultVoice];
    if (const char* id = [preferred UTF8String]) out.emplace_back(id);
    for (NSString* voice in [NSSpeechSynthesizer availableVoices]) {
      if (preferred != nil && [voice isEqualToString:preferred]) continue;
      if (const char* id = [voice UTF8String]) out.emplace_back(id);
    }
  }
  return out;
}

bool IsBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

class MacEngine : public Engine {
 public:
  explicit MacEngine(NSSpeechSynthesizer* synth)
      : synth_(synth), rate_([synth rate]), volume_([synth volume]) {}
  ~MacEngine() override {
    @autoreleasepool {
      [synth_ stopSpeaking];
      [synth_ release];
    }
  }

  std::vector<std::string> Voices() override { return ListVoices(); }

  bool SetVoice(const std::string& identifier) override {
    @autoreleasepool {
      NSString* voice = [NSString stringWithUTF8String:identifier.c_str()];
      if (voice == nil) return false;
#ifdef GNUSTEP
      // GNUstep's setVoice: answers nothing: the voice it then has is the answer.
      [synth_ setVoice:voice];
      return [[synth_ voice] isEqualToString:voice];
#else
      return [synth_ setVoice:voice];
#endif
    }
  }

  // The rate and the volume read back as they were set, not as the synthesizer rounds them.
  void SetRate(float words_per_minute) override {
    @autoreleasepool {
      [synth_ setRate:words_per_minute];
      rate_ = words_per_minute;
    }
  }
  float Rate() override { return rate_; }
  void SetVolume(float volume) override {
    @autoreleasepool {
      [synth_ setVolume:volume];
      volume_ = volume;
    }
  }
  float Volume() override { return volume_; }

  // A new text replaces the one being spoken; a blank one only stops it.
  void StartSpeaking(std::string_view text) override {
    @autoreleasepool {
      NSString* words = IsBlank(text) ? nil
                                      : [[[NSString alloc] initWithBytes:text.data()
                                                                  length:text.size()
                                                                encoding:NSUTF8StringEncoding] autorelease];
      if (words == nil)
        [synth_ stopSpeaking];
      else
        [synth_ startSpeakingString:words];
    }
  }

  bool IsSpeaking() override {
    @autoreleasepool {
      return [synth_ isSpeaking];
    }
  }

 private:
  NSSpeechSynthesizer* synth_;  // owned: released with the engine
  float rate_;
  float volume_;
};

}  // namespace

std::unique_ptr<Engine> CreateSystemEngine() {
  @autoreleasepool {
    NSSpeechSynthesizer* synth = [[NSSpeechSynthesizer alloc] init];
#ifdef GNUSTEP
    // GNUstep's alloc hands back an autoreleased proxy for its speech server.
    [synth retain];
#endif
    if (synth == nil) return nullptr;
    return std::make_unique<MacEngine>(synth);
  }
}

std::vector<std::string> SystemVoices() { return ListVoices(); }

}  // namespace vc::platform::synth
