/*
 * Converts between WAV bytes and interleaved float samples. ReadWav loads the whole file, walks
 * its chunks to find the format and the sample data, and decodes after the walk; WriteWav lays out
 * a fixed header and 16-bit samples, and LoadWavClip wraps ReadWav's result in an AudioClip.
 * Numbers are assembled byte by byte in little-endian order, so the host's own byte order does not
 * matter for them.
 */
#include "platform/audio/wav_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/log.h"

namespace engine {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

float DecodeSample(const uint8_t* p, int bits, bool isFloat) {
  if (isFloat) {
    float f;
    // The bytes may sit at an unaligned address, so they are copied rather than cast. NaN and
    // infinity become silence instead of reaching the mixer.
    std::memcpy(&f, p, 4);
    return std::isfinite(f) ? f : 0.0f;
  }
  switch (bits) {
    case 8:
      // 8-bit WAV samples are unsigned with silence at 128: 0 gives -1, 128 gives 0, 255 gives
      // about 0.992.
      return (p[0] - 128) / 128.0f;
    case 16:
      return static_cast<int16_t>(U16(p)) / 32768.0f;
    case 24: {
      int32_t v = p[0] | p[1] << 8 | p[2] << 16;
      // Sign-extends 24 bits: FF FF FF reads as 16777215, less 16777216 is -1.
      if (v & 0x800000) v -= 0x1000000;
      return v / 8388608.0f;
    }
    default:
      return static_cast<int32_t>(U32(p)) / 2147483648.0f;
  }
}

void Put16(std::ofstream& f, uint16_t v) {
  const char b[2] = {char(v & 0xFF), char(v >> 8)};
  f.write(b, 2);
}
void Put32(std::ofstream& f, uint32_t v) {
  Put16(f, v & 0xFFFF);
  Put16(f, v >> 16);
}

}  // namespace

// Changes out only after all checks have passed, so a failed read leaves it as it was.
bool ReadWav(const std::string& path, WavData& out, std::string* error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return Fail(error, "cannot open " + path);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return Fail(error, "not a RIFF/WAVE file");

  uint16_t format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const uint8_t* chunk = bytes.data() + at;
    size_t size = U32(chunk + 4);
    size_t body = at + 8;
    // A recorder that was not closed leaves the size unset; take what is there.
    size_t available = std::min(size, bytes.size() - body);
    if (std::memcmp(chunk, "fmt ", 4) == 0 && available >= 16) {
      format = U16(chunk + 8);
      channels = U16(chunk + 10);
      rate = U32(chunk + 12);
      bits = U16(chunk + 22);
      // An extensible header keeps the real format code in the first two bytes of its sub-format
      // GUID, 24 bytes into the chunk body; hence the 26 bytes needed.
      if (format == kFormatExtensible && available >= 26) format = U16(chunk + 8 + 24);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data = bytes.data() + body;
      dataSize = available;
    }
    // Chunks are padded to even length: a size of 5 moves on by 6. The declared size is used here,
    // so a chunk cut off by the end of the file ends the walk.
    at = body + size + (size & 1);
  }
  if (!data) return Fail(error, "no data chunk");
  const bool isFloat = format == kFormatFloat;
  if ((format != kFormatPcm && !isFloat) || (isFloat && bits != 32) ||
      (bits != 8 && bits != 16 && bits != 24 && bits != 32))
    return Fail(error, "unsupported sample format");
  if (channels < 1 || rate < 1) return Fail(error, "bad channel count or rate");

  const size_t step = bits / 8;
  // Drops a partial last frame: 10 bytes of 16-bit stereo hold 5 samples, of which 4 are kept.
  const size_t count = dataSize / step / channels * channels;
  out.channels = channels;
  out.frequency = static_cast<int>(rate);
  out.samples.resize(count);
  for (size_t i = 0; i < count; ++i) out.samples[i] = DecodeSample(data + i * step, bits, isFloat);
  return true;
}

bool WriteWav(const std::string& path, const WavData& data) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f || data.channels < 1 || data.frequency < 1) return false;
  const uint32_t bytes = static_cast<uint32_t>(data.samples.size() * 2);
  f.write("RIFF", 4);
  // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the fmt chunk and 8 for the
  // data header make 36.
  Put32(f, 36 + bytes);
  f.write("WAVEfmt ", 8);
  Put32(f, 16);
  Put16(f, kFormatPcm);
  Put16(f, static_cast<uint16_t>(data.channels));
  Put32(f, static_cast<uint32_t>(data.frequency));
  Put32(f, static_cast<uint32_t>(data.frequency * data.channels * 2));
  Put16(f, static_cast<uint16_t>(data.channels * 2));
  Put16(f, 16);
  f.write("data", 4);
  Put32(f, bytes);
  for (float s : data.samples)
    Put16(f, static_cast<uint16_t>(
                 static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f))));
  return static_cast<bool>(f);
}

std::unique_ptr<AudioClip> LoadWavClip(const std::string& path) {
  WavData wav;
  std::string error;
  if (!ReadWav(path, wav, &error)) {
    Log::Error("AudioClip: cannot load " + path + ": " + error);
    return nullptr;
  }
  auto clip = AudioClip::Create(std::filesystem::path(path).stem().string(), wav.frames(),
                                wav.channels, wav.frequency);
  if (clip && !wav.samples.empty()) clip->SetData(wav.samples);
  return clip;
}

}  // namespace engine
