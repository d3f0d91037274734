#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace art {

// A synthesized sound: mono, signed 16-bit, `sampleRate` samples per second.
struct Clip {
    std::string name;
    std::vector<int16_t> samples;
    int sampleRate = 44100;

    float Seconds() const { return sampleRate > 0 ? float(samples.size()) / float(sampleRate) : 0.0f; }
};

// Every sound of the game, synthesized at construction (a few milliseconds in total).
// Each clip peaks at about -3 dBFS and fades in and out so that it never clicks.
//
// Names; "<kind>/<n>" are interchangeable variants of one kind, picked at random by the game:
//   knife_swing/1, knife_swing/2   whoosh of a stroke that cuts nothing (filtered noise sweep)
//   knife_cut/1, knife_cut/2       crisp slice with a short metallic ring
//   splat/1, splat/2               juicy squelch
//   shred/1, shred/2               blender crunch over a motor buzz
//   button_click/1, button_click/2 soft pop
//   star/1, star/2, star/3         three chimes rising in pitch, one per star
//   win/1                          short happy jingle
class SoundLibrary {
public:
    SoundLibrary();

    const Clip* Find(std::string_view name) const;
    // The variants of a kind ("knife_swing" gives knife_swing/1 and knife_swing/2), in order.
    std::vector<const Clip*> Variants(std::string_view kind) const;
    const std::vector<Clip>& Clips() const { return clips; }

private:
    std::vector<Clip> clips;
};

}  // namespace art
