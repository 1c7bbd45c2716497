/*
 * Keeps a map of int, float and string preferences in memory and stores it as one JSON object. The
 * map is loaded on first use, or by Open and Reload; changes only raise a counter until Save
 * writes a snapshot. Two mutexes divide the work: fileMutex keeps saves, Open and Reload apart,
 * and the other guards the fields. Where both are needed, fileMutex is taken first, an order that
 * must be kept to avoid a deadlock. A store that cannot be read or parsed is renamed and replaced
 * by an empty one.
 */
#include "platform/store/prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <system_error>
#include <variant>

#include "platform/core/log.h"
#include "platform/store/format.h"
#include "platform/store/json_parse.h"
#include "platform/store/json_text.h"
#include "platform/store/paths.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;
using ReadJson = nlohmann::json;
using Value = std::variant<int, float, std::string>;

constexpr const char* kDefaultFileName = "prefs.json";

struct PrefsState {
  // Held across a whole save or load, so files are written in the order their snapshots were
  // taken and a reload never races a write.
  std::mutex fileMutex;
  // Guards everything below; held only briefly, so Get/Set never wait for the disk.
  std::mutex mutex;
  // Set once a load has been tried, whatever its outcome.
  bool opened = false;
  std::filesystem::path file;
  std::map<std::string, Value, std::less<>> values;
  // Goes up with each real change. The store is dirty while this differs from savedChanges, so
  // setting 1, 2 and 1 again still counts as changed.
  uint64_t changes = 0;
  uint64_t savedChanges = 0;
  // The file holds the store as of savedChanges (false when it is missing or was moved aside).
  bool fileCurrent = false;
  // Set while another run holds the data folder: changes stay in memory only.
  std::string readOnlyReason;
  bool readOnlyLogged = false;
};

PrefsState& State() {
  static PrefsState state;
  return state;
}

std::string ErrnoText(int error) {
  return std::error_code(error, std::generic_category()).message();
}

// A name beside `file` that is not taken yet: prefs.json.corrupt-20261226T094841Z[-N].
std::filesystem::path AsideName(const std::filesystem::path& file) {
  // The separators are stripped so that the name holds no colons: 09:48:41 becomes 094841.
  std::string stamp;
  for (char c : FormatIso8601Utc(std::chrono::system_clock::now()))
    if (c != '-' && c != ':') stamp.push_back(c);
  std::filesystem::path base = file;
  base += ".corrupt-" + stamp;
  std::filesystem::path aside = base;
  std::error_code ec;
  // Counting starts at 2 because the plain name is the first. If the existence check itself fails
  // it yields false, which ends the loop.
  for (int n = 2; std::filesystem::exists(aside, ec); ++n) {
    aside = base;
    aside += "-";
    aside += std::to_string(n);
  }
  return aside;
}

void MoveAside(const std::filesystem::path& file, const std::string& reason) {
  std::filesystem::path aside = AsideName(file);
  std::error_code ec;
  std::filesystem::rename(file, aside, ec);
  if (ec) {
    Log::Error(std::string("prefs: ") + reason + ": " + file.string() +
               "; could not move it aside to " + aside.string() + " (" + ec.message() +
               "); starting with an empty store");
  } else {
    Log::Error(std::string("prefs: ") + reason + ": " + file.string() + "; moved it to " +
               aside.string() + "; starting with an empty store");
  }
}

// Missing is kept apart from Failed because it is the normal state before the first save: nothing
// is logged or moved.
enum class ReadResult { Ok, Missing, Failed };

// Appends to `text`, so the caller passes it in empty. `error` is set only for Failed.
ReadResult ReadWholeFile(const std::filesystem::path& file, std::string& text, std::string& error) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return ReadResult::Missing;
    error = ErrnoText(errno);
    return ReadResult::Failed;
  }
  char buffer[16384];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A signal interrupted the read before any data came; trying again loses nothing.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = ErrnoText(errno);
      ::close(fd);
      return ReadResult::Failed;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return ReadResult::Ok;
}

// The JSON type decides the stored type, with no conversion: 2 becomes an int and 2.0 a float.
// Booleans, null and containers are refused, and `out` is then unchanged.
bool ToValue(const ReadJson& j, Value& out) {
  if (j.is_string()) {
    out = j.get<std::string>();
  } else if (j.is_number_integer()) {
    // The range is checked on the wide value, since get<int>() would silently cut it down:
    // 2147483648 is refused here. Unsigned values are compared as unsigned so that huge ones do
    // not appear negative.
    if (j.is_number_unsigned() ? j.get<uint64_t>() > uint64_t(std::numeric_limits<int>::max())
                               : (j.get<int64_t>() < std::numeric_limits<int>::min() ||
                                  j.get<int64_t>() > std::numeric_limits<int>::max()))
      return false;
    out = j.get<int>();
  } else if (j.is_number_float()) {
    float f = 0;
    if (!NarrowFloat(j.get<double>(), f)) return false;
    out = f;
  } else {
    return false;
  }
  return true;
}

// The caller must hold the state's mutex. What was in memory is discarded first, unsaved changes
// included.
void LoadLocked(PrefsState& s, const std::filesystem::path& file) {
  s.file = file;
  // Set before reading, so that a failed load is not repeated, and logged again, on each access.
  s.opened = true;
  s.values.clear();
  // Equal counters mean not dirty, yet fileCurrent stays false until the load succeeds, so the
  // next Save writes a file even if nothing was changed.
  s.changes = s.savedChanges = 0;
  s.fileCurrent = false;

  std::string text, error;
  ReadResult read = ReadWholeFile(file, text, error);
  if (read == ReadResult::Missing) return;
  if (read == ReadResult::Failed) {
    MoveAside(file, "cannot read the store (" + error + ")");
    return;
  }
  ReadJson root;
  // The store holds no lists, so their elements are never kept.
  JsonLimits limits;
  // A list in the file thus arrives as an empty array, which ToValue refuses and the warning below
  // reports.
  limits.maxArrayLength = 0;
  JsonParseResult parsed = ParseJson(text, root, limits);
  if (!parsed.ok) {
    MoveAside(file, "cannot parse the store (" + parsed.error + ")");
    return;
  }
  if (!root.is_object()) {
    MoveAside(file, std::string("the store is not a JSON object but ") + root.type_name());
    return;
  }
  for (const auto& [key, j] : root.items()) {
    Value value;
    if (ToValue(j, value)) {
      s.values.emplace(key, std::move(value));
    } else {
      // The key passes through DescribeJson as well, which escapes it and shortens it if it is
      // long.
      Log::Warning("prefs: ignoring " + DescribeJson(ReadJson(key)) + " in " + file.string() +
                   ": not an int, float or string in range (" + DescribeJson(j) + ")");
    }
  }
  s.fileCurrent = true;
}

// The default path is worked out only once: after the store is open, a new data folder does not
// move it.
void EnsureOpenLocked(PrefsState& s) {
  if (!s.opened) LoadLocked(s, Paths::DataDir() / kDefaultFileName);
}

// The map is sorted and the JSON object keeps insertion order, so the same values give the same
// text.
std::string Serialize(const std::map<std::string, Value, std::less<>>& values) {
  Json root = Json::object();
  for (const auto& [key, value] : values) {
    if (const int* i = std::get_if<int>(&value)) {
      root[key] = *i;
    } else if (const float* f = std::get_if<float>(&value)) {
      // DumpJson writes a whole float with a fraction, 2.0 and not 2. Otherwise it would load as
      // an int, and GetFloat would return its default.
      root[key] = WidenShortest(*f);
    } else {
      root[key] = std::get<std::string>(value);
    }
  }
  return DumpJson(root, 2) + "\n";
}

// One write may take only part of the text, so `done` tracks what is out and the loop continues
// from there. On false, errno still holds the cause.
bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Temporary file, fsync, rename over, fsync the folder: the old or the new store survives a
// crash at any point, never a torn one.
bool WriteAtomically(const std::filesystem::path& file, const std::string& text,
                     std::string& error) {
  std::filesystem::path folder = file.parent_path();
  // A bare file name has no parent path, but the folder must be opened by name for the last fsync.
  if (folder.empty()) folder = ".";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // A name of its own, created exclusively (so never through a link planted there): two
  // writers never share a temporary file, and a crashed run's leftover is never reused.
  std::string temp = file.string() + ".tmp-XXXXXX";
  // Replaces the X's inside `temp` itself, so the string holds the real name for the steps below.
  // Being beside the target, the file can be renamed over it within one file system.
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    error = std::string("cannot create a temporary file beside ") + file.string() + ": " +
            ErrnoText(errno);
    return false;
  }
  // The data must reach the disk before the rename; otherwise a crash could leave the new name on
  // an incomplete file. The error text is built before close and unlink, which may change errno.
  if (!WriteAll(fd, text) || ::fsync(fd) != 0) {
    error = "cannot write " + temp + ": " + ErrnoText(errno);
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  }
  if (::close(fd) != 0) {
    error = "cannot close " + temp + ": " + ErrnoText(errno);
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), file.c_str()) != 0) {
    error = "cannot rename " + temp + " to " + file.string() + ": " + ErrnoText(errno);
    ::unlink(temp.c_str());
    return false;
  }
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The new file is already in place here, but the rename may not survive a crash yet. Returning
  // false leaves the store marked as unsaved, so a later Save tries again.
  if (dir < 0 || ::fsync(dir) != 0) {
    error = std::string("cannot flush the folder ") + folder.string() + ": " + ErrnoText(errno);
    if (dir >= 0) ::close(dir);
    return false;
  }
  ::close(dir);
  return true;
}

// Storing an equal value of the same type is no change, so it does not cause a write. A different
// type does count: replacing int 1 by float 1.0 swaps the stored value.
template <class T>
void Set(std::string_view key, T value) {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  EnsureOpenLocked(s);
  auto it = s.values.find(key);
  if (it == s.values.end()) {
    s.values.emplace(std::string(key), Value(std::move(value)));
  } else if (const T* old = std::get_if<T>(&it->second); old && *old == value) {
    return;
  } else {
    it->second = std::move(value);
  }
  ++s.changes;
}

// T is the stored type and D that of the default, so GetString can pass a string_view that is
// copied only when needed. A value of another type is not converted: after SetInt("a", 1),
// GetFloat("a", 0.5f) returns 0.5.
template <class T, class D>
T Get(std::string_view key, D defaultValue) {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  EnsureOpenLocked(s);
  auto it = s.values.find(key);
  if (it == s.values.end()) return T(defaultValue);
  const T* value = std::get_if<T>(&it->second);
  return value ? *value : T(defaultValue);
}

}  // namespace

void Prefs::SetInt(std::string_view key, int value) { Set<int>(key, value); }
int Prefs::GetInt(std::string_view key, int defaultValue) { return Get<int>(key, defaultValue); }
void Prefs::SetFloat(std::string_view key, float value) { Set<float>(key, value); }
float Prefs::GetFloat(std::string_view key, float defaultValue) {
  return Get<float>(key, defaultValue);
}
void Prefs::SetString(std::string_view key, std::string_view value) {
  Set<std::string>(key, std::string(value));
}
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
  return Get<std::string>(key, defaultValue);
}

// True for a value of any type, so a getter of another type may still return its default.
bool Prefs::HasKey(std::string_view key) {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  EnsureOpenLocked(s);
  return s.values.find(key) != s.values.end();
}

void Prefs::DeleteKey(std::string_view key) {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  EnsureOpenLocked(s);
  auto it = s.values.find(key);
  // Deleting an absent key leaves the counter alone and so does not make the store dirty.
  if (it == s.values.end()) return;
  s.values.erase(it);
  ++s.changes;
}

void Prefs::DeleteAll() {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  EnsureOpenLocked(s);
  if (s.values.empty()) return;
  s.values.clear();
  ++s.changes;
}

// Copies the store under the mutex, then writes with only fileMutex held, so Get and Set go on
// during the disk work. On failure the counters stay as they were and the changes remain unsaved.
bool Prefs::Save() {
  PrefsState& s = State();
  std::lock_guard fileLock(s.fileMutex);
  std::filesystem::path file;
  std::string text;
  uint64_t snapshot = 0;
  {
    std::lock_guard lock(s.mutex);
    EnsureOpenLocked(s);
    // Comes before the read-only check, so a store with nothing to write reports success even
    // then.
    if (s.changes == s.savedChanges && s.fileCurrent) return true;
    if (!s.readOnlyReason.empty()) {
      if (!s.readOnlyLogged)
        Log::Warning("prefs: not saving " + s.file.string() + ": " + s.readOnlyReason);
      s.readOnlyLogged = true;
      return false;
    }
    file = s.file;
    text = Serialize(s.values);
    // Remembers which state the text represents; the counter may move on once the mutex is
    // released.
    snapshot = s.changes;
  }
  std::string error;
  if (!WriteAtomically(file, text, error)) {
    Log::Error(std::string("prefs: cannot save ") + file.string() + ": " + error);
    return false;
  }
  std::lock_guard lock(s.mutex);
  // Must be the snapshot and not the present counter: if Set raises it from 5 to 6 during the
  // write, 5 is recorded and the store stays dirty. fileMutex ensures that Open or Reload has not
  // reset the counters meanwhile.
  s.savedChanges = snapshot;
  s.fileCurrent = true;
  return true;
}

// An empty reason allows saving again. A new call also lets the warning appear once more.
void Prefs::SetReadOnly(std::string_view reason) {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  s.readOnlyReason = reason;
  s.readOnlyLogged = false;
}

// Does not open the store; before the first access both counters are 0 and the answer is false.
bool Prefs::Dirty() {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  return s.changes != s.savedChanges;
}

// Waits for a running Save to finish, then switches file and drops changes that were not saved.
void Prefs::Open(const std::filesystem::path& file) {
  PrefsState& s = State();
  std::lock_guard fileLock(s.fileMutex);
  std::lock_guard lock(s.mutex);
  LoadLocked(s, file);
}

void Prefs::Reload() {
  PrefsState& s = State();
  std::lock_guard fileLock(s.fileMutex);
  std::lock_guard lock(s.mutex);
  // Stays with the file already in use, which may have been chosen through Open.
  LoadLocked(s, s.opened ? s.file : Paths::DataDir() / kDefaultFileName);
}

std::filesystem::path Prefs::File() {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  // Opening comes first because the path is empty until a load has set it.
  EnsureOpenLocked(s);
  return s.file;
}

}  // namespace engine
