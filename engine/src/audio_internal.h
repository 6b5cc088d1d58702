// Shared pieces of the audio backends: path handling, missing-file reports, effect ids,
// Ogg lengths and the silent backend.
#pragma once

#include <memory>
#include <string>

#include "eng/audio.h"

namespace eng {
namespace audio_detail {

/// The file to open for a path given by the app: absolute as is, else under the asset root.
std::string fullPath(const std::string& path);
/// The path without the asset root in front (kept as given otherwise).
std::string relativeName(const std::string& path);
/// The recorded name: relativeName without the ".ogg" extension.
std::string recordedName(const std::string& path);
bool fileExists(const std::string& fullPath);
/// Logs "missing sound: NAME" and tells the missing-asset handler, once per path per facility.
void reportMissing(const std::string& path);
/// Looks a sound over the same way in every backend: a missing file, or one that is no whole
/// Ogg Vorbis stream, is logged and told to the missing-asset handler, once per path. Returns
/// the sound's length in seconds, negative when it is missing or cannot be read.
double checkSound(const std::string& path, const std::string& fullPath);
/// A fresh effect id, increasing over the whole process (never 0 or Audio::kInvalidId).
unsigned nextEffectId();

/// Length in seconds of an Ogg Vorbis file, read from its first and last pages only.
/// Negative when the file is not a readable Ogg Vorbis stream (`why` says what is wrong).
double oggLength(const std::string& fullPath, std::string* why);

std::unique_ptr<Audio> makeSilentAudio();

}  // namespace audio_detail
}  // namespace eng
