// Writes every sound the game makes to a folder of WAV files, to listen to and measure.
// Usage: sound_bank DIR
#include <cstdio>
#include <filesystem>
#include <string>

#include "content/audio/game_sounds.h"
#include "platform/audio/wav_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  std::filesystem::create_directories(argv[1]);
  for (const char* name : tervane::content::SoundNames()) {
    engine::WavData wav;
    wav.channels = 1;
    wav.frequency = tervane::content::synth::kSampleRate;
    wav.samples = tervane::content::MakeSound(name);
    const std::string path = std::string(argv[1]) + "/" + name + ".wav";
    if (!engine::WriteWav(path, wav)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%-14s %6.2f s\n", name, static_cast<double>(wav.frames()) / wav.frequency);
  }
  return 0;
}
