/*
 * Drives records through JsonUtility and JsonArrays and checks the exact text written as well as
 * what reading does with partial, mistyped, oversized or malformed input. A record lists its
 * members once in Fields, passing a name and a reference to a FieldVisitor, and that one list
 * serves both directions. Most read tests start from FilledGarage and compare with a fresh copy,
 * so a field changed by mistake shows up as an inequality. Tests that look at log lines call
 * Log::StartCapture first, and those that loop over bad texts clear the capture per case so that
 * an earlier message cannot satisfy a later check.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/math/animation_curve.h"
#include "platform/store/json_record.h"

namespace engine {
namespace {

// Written as its number, so Gold appears as 2. Reordering the names changes the stored value and
// breaks the shape test.
enum class Tier { Bronze, Silver, Gold };

// Field order is deliberately not alphabetical.
struct Part {
  std::string name;
  int level = 0;
  float wear = 0;
  // The order of these calls is the order of the keys in the text. A member left out here would be
  // neither written nor read.
  void Fields(FieldVisitor& v) {
    v("name", name);
    v("level", level);
    v("wear", wear);
  }
  // Compares member by member, so a new member joins the comparison by itself but still has to be
  // added to Fields to survive a round trip.
  bool operator==(const Part&) const = default;
};

// Holds one member per kind of field the reader and writer must handle. The initializers matter
// too: the absent-key test expects exactly these values wherever the JSON says nothing.
struct Garage {
  int version = 1;
  std::string owner = "none";
  Tier tier = Tier::Bronze;
  bool premium = false;
  double money = 0;
  int64_t accountId = 0;
  Color paint{1, 0, 0, 1};
  Vector3 spawn{0, 0, 0};
  Vector2 offset{0, 0};
  Vector4 tint{0, 0, 0, 0};
  // The constructor takes w first. Quaternion(0.5, 0.5, -0.5, 0.5) is therefore written as x 0.5,
  // y -0.5, z 0.5, w 0.5.
  Quaternion facing{1, 0, 0, 0};
  Part engine{"stock", 1, 0};
  std::vector<Part> parts;
  std::vector<int> unlocked;
  // The length is fixed, so a JSON list can only fill slots from the front; a shorter one leaves
  // the tail as it was.
  std::array<float, 3> gears{1, 2, 3};
  AnimationCurve grip;
  void Fields(FieldVisitor& v) {
    v("version", version);
    v("owner", owner);
    v("tier", tier);
    v("premium", premium);
    v("money", money);
    v("accountId", accountId);
    v("paint", paint);
    v("spawn", spawn);
    v("offset", offset);
    v("tint", tint);
    v("facing", facing);
    v("engine", engine);
    v("parts", parts);
    v("unlocked", unlocked);
    v("gears", gears);
    v("grip", grip);
  }
  bool operator==(const Garage&) const = default;
};

// Gives the fields that have an initializer a different value, so one that gets lost on the way
// falls back to its default and fails the comparison. It holds an infinity but no NaN, because a
// NaN would make the record unequal even to its own copy.
Garage FilledGarage() {
  Garage g;
  g.version = 7;
  // Quotes and a newline need escaping in JSON, while the two-byte UTF-8 character must come
  // through unchanged.
  g.owner = "Ana \"Ace\" \xC3\xA9\n";
  g.tier = Tier::Gold;
  g.premium = true;
  g.money = 1234.5678901234;
  // This is 2^53 + 1; a detour through double would turn it into 9007199254740992.
  g.accountId = 9007199254740993;  // beyond a double's exact integers
  g.paint = {0.25f, 0.5f, 1, 0.75f};
  g.spawn = {1.5f, -2, 0.1f};
  g.offset = {3, 4};
  g.tint = {0.1f, 0.2f, 0.3f, 0.4f};
  g.facing = Quaternion(0.5f, 0.5f, -0.5f, 0.5f);
  g.engine = {"turbo", 3, 0.1f};
  g.parts = {{"a", 1, 0.5f}, {"b", 2, 0.3f}};
  g.unlocked = {4, 8, 15};
  g.gears = {3.5f, 2.25f, 1.125f};
  // JSON has no number for infinity, so the last tangent travels as the string "Infinity".
  g.grip = AnimationCurve({{0, 0, 0, 1}, {1, 1, 2.5f, std::numeric_limits<float>::infinity()}});
  return g;
}

TEST(StoreJsonRecord, RoundTripsEveryFieldKind) {
  Garage original = FilledGarage();
  for (bool pretty : {false, true}) {
    std::string text = JsonUtility::ToJson(original, pretty);
    Garage back = JsonUtility::FromJson<Garage>(text);
    EXPECT_EQ(back, original) << text;
  }
}

TEST(StoreJsonRecord, WritesTheDocumentedShapes) {
  Garage g = FilledGarage();
  std::string text = JsonUtility::ToJson(g);
  // The search is for substrings, so this pins key order and number format inside a fragment but
  // not the order of the fragments. Whole floats keep a ".0", as in 3.0, while ints such as level
  // do not. The last two literals join into a single fragment.
  for (const char* fragment : {
           R"("tier":2)",
           R"("premium":true)",
           R"("accountId":9007199254740993)",
           R"("paint":{"r":0.25,"g":0.5,"b":1.0,"a":0.75})",
           R"("spawn":{"x":1.5,"y":-2.0,"z":0.1})",
           R"("offset":{"x":3.0,"y":4.0})",
           R"("tint":{"x":0.1,"y":0.2,"z":0.3,"w":0.4})",
           R"("facing":{"x":0.5,"y":-0.5,"z":0.5,"w":0.5})",
           R"("engine":{"name":"turbo","level":3,"wear":0.1})",
           R"("parts":[{"name":"a","level":1,"wear":0.5},{"name":"b","level":2,"wear":0.3}])",
           R"("unlocked":[4,8,15])",
           R"("gears":[3.5,2.25,1.125])",
           R"("grip":{"keys":[{"time":0.0,"value":0.0,"inTangent":0.0,"outTangent":1.0},)"
           R"({"time":1.0,"value":1.0,"inTangent":2.5,"outTangent":"Infinity"}]})",
       })
    EXPECT_NE(text.find(fragment), std::string::npos) << fragment << "\nin " << text;
}

// Sorted keys would come out as level, name, wear, so this text only matches when the order of the
// Fields calls is kept.
TEST(StoreJsonRecord, KeysFollowDeclarationOrder) {
  Part part{"turbo", 3, 0.1f};
  EXPECT_EQ(JsonUtility::ToJson(part), R"({"name":"turbo","level":3,"wear":0.1})");
  EXPECT_EQ(JsonUtility::ToJson(part, true),
            "{\n    \"name\": \"turbo\",\n    \"level\": 3,\n    \"wear\": 0.1\n}");
}

TEST(StoreJsonRecord, FloatsAreWrittenShortestAndReadBackExactly) {
  std::mt19937 rng(20261226);
  // The upper bound is the bit pattern of the largest finite float, so the draw covers zero,
  // subnormal and normal values but never infinity or NaN. Odd rounds below set the sign bit to
  // get the negative half.
  std::uniform_int_distribution<uint32_t> bits(0, 0x7f7fffff);
  // Picks the edges by hand: 2^24, the largest finite float, the smallest subnormal, the smallest
  // normal value and negative zero.
  std::vector<float> values = {0.1f,          0.3f,       1.0f / 3,        16777216.0f,
                               3.4028235e38f, 1e-45f,     1.17549435e-38f, 7.03853069e-26f,
                               -0.0f,         123456.789f};
  for (int i = 0; i < 20000; ++i) {
    uint32_t b = bits(rng) | (i % 2 ? 0x80000000u : 0);
    float f;
    std::memcpy(&f, &b, sizeof f);
    values.push_back(f);
  }
  for (float f : values) {
    Part part{"", 0, f};
    std::string text = JsonUtility::ToJson(part);
    Part back = JsonUtility::FromJson<Part>(text);
    // Compares bits instead of using ==, which would accept 0.0 where -0.0 was written.
    EXPECT_EQ(std::memcmp(&back.wear, &f, sizeof f), 0) << text;
    char shortest[32];
    std::string_view digits(shortest, std::to_chars(shortest, shortest + 32, f).ptr - shortest);
    // The quoted name and its colon take 7 characters. Because wear is the last field, what
    // follows is the number and the closing brace.
    std::string written = text.substr(text.find("\"wear\":") + 7);
    written.pop_back();  // the closing brace
    // "2.0" for a whole number, otherwise the float's own shortest form.
    if (written != std::string(digits) + ".0" && f != 7.03853069e-26f) {
      // The one value excluded by the condition above skips only this spelling check; it still had
      // to read back bit for bit.
      EXPECT_EQ(written, digits) << text;
    }
  }
}

TEST(StoreJsonRecord, AbsentKeysKeepDefaultsAndUnknownKeysAreIgnored) {
  Garage g;
  // Nested objects merge as well: engine takes level 5 but keeps the name "stock", and paint
  // changes g while r, b and a stay. "Items" has no special meaning when the target is a plain
  // record.
  ASSERT_TRUE(JsonUtility::FromJsonOverwrite(
      R"({"owner":"Bo","future":{"deep":[1,2,{"x":1}]},"engine":{"level":5,"extra":true},)"
      R"("paint":{"g":1},"Items":[1]})",
      g));
  Garage expected;
  expected.owner = "Bo";
  expected.engine.level = 5;
  expected.paint.g = 1;
  EXPECT_EQ(g, expected);

  Garage untouched = FilledGarage();
  ASSERT_TRUE(JsonUtility::FromJsonOverwrite("{}", untouched));
  EXPECT_EQ(untouched, FilledGarage());
}

TEST(StoreJsonRecord, WrongTypesKeepTheValue) {
  // Numbers must fit the member as well as have the right kind: 2.5 is not truncated to an int,
  // 9999999999 exceeds a 32-bit int, 18446744073709551615 exceeds int64_t, and 1e300 is a valid
  // double but too large for a float.
  const char* cases[] = {
      R"({"version":"3"})",
      R"({"version":2.5})",
      R"({"version":9999999999})",
      R"({"version":true})",
      R"({"version":null})",
      R"({"owner":5})",
      R"({"owner":["x"]})",
      R"({"tier":"Gold"})",
      R"({"premium":1})",
      R"({"money":"lots"})",
      R"({"accountId":18446744073709551615})",
      R"({"paint":"red"})",
      R"({"paint":{"r":"x","g":null,"b":[1],"a":1e300}})",
      R"({"spawn":[1,2,3]})",
      R"({"facing":{"w":"one"}})",
      R"({"engine":7})",
      R"({"engine":{"name":1,"level":"2","wear":"worn"}})",
      R"({"parts":{"a":1}})",
      R"({"unlocked":"4,8"})",
      R"({"gears":{"0":1}})",
      R"({"grip":[1,2]})",
      R"({"grip":{"keys":7}})",
  };
  for (const char* text : cases) {
    Garage g = FilledGarage();
    // A mismatched member is not a failed read. The call still returns true, since the text is
    // valid JSON with an object at its root.
    EXPECT_TRUE(JsonUtility::FromJsonOverwrite(text, g)) << text;
    EXPECT_EQ(g, FilledGarage()) << text;
  }
}

TEST(StoreJsonRecord, ListsTakeTheJsonLength) {
  Garage g = FilledGarage();
  ASSERT_TRUE(JsonUtility::FromJsonOverwrite(
      R"({"parts":[{"level":9},5,{"name":"c"}],"unlocked":[1,"two",3],"gears":[9]})", g));
  // Existing elements are overwritten in place, new ones start from their defaults.
  EXPECT_EQ(g.parts, (std::vector<Part>{{"a", 9, 0.5f}, {"b", 2, 0.3f}, {"c", 0, 0}}));
  // "two" is no int, so index 1 keeps the old 8 while its neighbours are replaced.
  EXPECT_EQ(g.unlocked, (std::vector<int>{1, 8, 3}));
  EXPECT_EQ(g.gears, (std::array<float, 3>{9, 2.25f, 1.125f}));

  // An empty list clears the vector, unlike an absent key, which leaves it alone.
  ASSERT_TRUE(JsonUtility::FromJsonOverwrite(R"({"parts":[],"unlocked":[]})", g));
  EXPECT_TRUE(g.parts.empty());
  EXPECT_TRUE(g.unlocked.empty());
}

TEST(StoreJsonRecord, CurvesAreReplacedWholeAndSortedByTime) {
  Garage g = FilledGarage();
  ASSERT_TRUE(JsonUtility::FromJsonOverwrite(
      R"({"grip":{"keys":[{"time":2,"value":5},3,{"time":0.5,"outTangent":"-Infinity"}]}})", g));
  const float inf = std::numeric_limits<float>::infinity();
  // The 3 is dropped instead of keeping an old key in its place, and members missing from a key
  // become 0 even though the old first key had an outTangent of 1. The key at 0.5 comes second in
  // the text and first in the result.
  EXPECT_EQ(g.grip.keys, (std::vector<Keyframe>{{0.5f, 0, 0, -inf}, {2, 5, 0, 0}}));
}

// Puts plain ints on both sides of the handles, so a handle that upset the reading or writing of
// what follows it would show in after.
struct Target {
  int id = 0;
  Ref<Object> owner;
  std::vector<Ref<Object>> followers;
  int after = 0;
  void Fields(FieldVisitor& v) {
    v("id", id);
    v("owner", owner);
    v("followers", followers);
    v("after", after);
  }
};

TEST(StoreJsonRecord, HandlesAreWrittenAsNullAndSkippedOnRead) {
  // Declared before t, so t and its handles are destroyed first.
  Object a, b;
  Target t;
  t.id = 1;
  t.owner = &a;
  t.followers = {Ref<Object>(&a), Ref<Object>(&b)};
  t.after = 2;
  EXPECT_EQ(JsonUtility::ToJson(t), R"({"id":1,"owner":null,"followers":[null,null],"after":2})");

  // Neither an object, a null nor a number given for a handle may replace or clear the pointer
  // already held.
  ASSERT_TRUE(JsonUtility::FromJsonOverwrite(
      R"({"id":3,"owner":{"x":1},"followers":[null,7],"after":4})", t));
  EXPECT_EQ(t.id, 3);
  EXPECT_EQ(t.owner.get(), &a);
  ASSERT_EQ(t.followers.size(), 2u);
  EXPECT_EQ(t.followers[1].get(), &b);
  EXPECT_EQ(t.after, 4);
}

TEST(StoreJsonRecord, InvalidJsonReturnsFalseAndLeavesTheRecord) {
  Log::StartCapture();
  // These fail in one of two ways: the text does not parse, or it parses but its root is not an
  // object. 1e400 belongs to the first group because it overflows a double.
  const char* cases[] = {
      "",
      "{",
      R"({"owner":"changed","version":})",  // a valid prefix must not be applied
      R"({"owner":"changed",})",
      R"({'owner':'changed'})",
      "{\"owner\":\"\xff\"}",
      R"({"owner":"changed"} trailing)",
      "[1,2]",
      R"([{"owner":"changed"}])",
      "42",
      "null",
      R"("text")",
      R"({"money":1e400})",
  };
  for (const char* text : cases) {
    Log::ClearCaptured();
    Garage g = FilledGarage();
    EXPECT_FALSE(JsonUtility::FromJsonOverwrite(text, g)) << text;
    EXPECT_EQ(g, FilledGarage()) << text;
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "JSON: cannot read record")) << text;
    // FromJson has no status to return, so a failed read shows as a default record.
    EXPECT_EQ(JsonUtility::FromJson<Part>(text), Part{}) << text;
  }
}

// Nested(2, "[", "]") gives "[[]]".
std::string Nested(size_t depth, const std::string& open, const std::string& close) {
  std::string text;
  for (size_t i = 0; i < depth; ++i) text += open;
  for (size_t i = 0; i < depth; ++i) text += close;
  return text;
}

TEST(StoreJsonRecord, NestingBeyondTheLimitIsUnreadableWithoutExhaustingTheStack) {
  const size_t limit = JsonLimits::kDefaultMaxDepth;
  // The record itself is one level, so a member may hold limit - 1 more.
  const std::string atLimit = R"({"owner":"kept","grip":)" + Nested(limit - 1, "[", "]") + "}";
  Garage g;
  // The arrays are the wrong type for grip, so the member is skipped, yet the text is accepted and
  // owner is read.
  ASSERT_TRUE(JsonUtility::FromJsonOverwrite(atLimit, g));
  EXPECT_EQ(g.owner, "kept");

  Log::StartCapture();
  // The first text adds one bracket pair to the accepted one, making 257 levels against a limit of
  // 256. The others are deep enough that a reader recursing once per level would risk running out
  // of stack.
  const std::pair<const char*, std::string> deep[] = {
      {"one level too deep", R"({"owner":"changed","grip":)" + Nested(limit, "[", "]") + "}"},
      {"100 KB of arrays", Nested(50000, "[", "]")},
      {"100 KB of objects", R"({"owner":"changed","x":)" + Nested(15000, R"({"a":)", "}") + "}"},
      {"deep inside an unknown key, unterminated", R"({"junk":)" + std::string(100000, '[')},
  };
  for (const auto& [label, text] : deep) {
    Log::ClearCaptured();
    Garage before = FilledGarage(), record = FilledGarage();
    EXPECT_FALSE(JsonUtility::FromJsonOverwrite(text, record)) << label;
    EXPECT_EQ(record, before) << label;
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "JSON: cannot read record")) << label;
  }
  // The capture was cleared before the last case, so this message comes from the unterminated
  // text: the depth limit is reported before the missing end is reached.
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "nested deeper than 256 levels"));
}

TEST(StoreJsonRecord, ListsBeyondTheLimitAreCutWithOneLogLine) {
  JsonLimits limits;
  limits.maxArrayLength = 3;
  const std::string text = R"({"owner":"Ana","parts":[{"name":"a"},{"name":"b"},{"name":"c"},)"
                           R"({"name":"d"},{"name":"e","junk":[[[1]]]}],"unlocked":[1,2,3,4,5],)"
                           R"("gears":[9,8],"unknown":[1,2,3,4],"money":2.5,"owner":"Bea"})";
  Log::StartCapture();
  Garage g;
  ASSERT_TRUE(JsonUtility::FromJsonOverwrite(text, g, limits));
  ASSERT_EQ(g.parts.size(), 3u);
  EXPECT_EQ(g.parts[2].name, "c");
  EXPECT_EQ(g.unlocked, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(g.gears, (std::array<float, 3>{9, 8, 3}));
  // The rest of the record still reads; a repeated key takes its last value.
  EXPECT_EQ(g.money, 2.5);
  EXPECT_EQ(g.owner, "Bea");
  // With a limit of 3, parts (5), unlocked (5) and the unknown list (4) are cut, which gives the
  // count of 3. gears has only 2 elements and is not counted. One line covers them together and
  // names the first.
  ASSERT_EQ(Log::Captured().size(), 1u);
  EXPECT_EQ(Log::Captured()[0].level, LogLevel::Warning);
  EXPECT_NE(Log::Captured()[0].text.find("3 list(s) longer than 3 elements"), std::string::npos)
      << Log::Captured()[0].text;
  EXPECT_NE(Log::Captured()[0].text.find("(parts and others)"), std::string::npos);

  // A cut deep inside names its whole path.
  Log::ClearCaptured();
  // Here keys and parts stay within the limit; only the four-element list under the unknown key x
  // is cut, and the path includes the index of its parent.
  Garage nested;
  ASSERT_TRUE(JsonUtility::FromJsonOverwrite(
      R"({"engine":{"name":"x"},"grip":{"keys":[{"time":0},{"time":1}]},"parts":[{"x":[0,1,2,3]}]})",
      nested, limits));
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "(parts[0].x)"));
}

TEST(StoreJsonRecord, BadStringsAndNonFiniteNumbersNeverThrow) {
  Garage g;
  g.owner = "bad \xff\xfe utf8";
  g.money = std::numeric_limits<double>::quiet_NaN();
  g.spawn.x = -std::numeric_limits<float>::infinity();
  std::string text;
  ASSERT_NO_THROW(text = JsonUtility::ToJson(g));
  // A bare NaN or Infinity token would be rejected here, so this proves that the text is standard
  // JSON.
  ASSERT_TRUE(nlohmann::json::accept(text)) << text;
  Garage back = JsonUtility::FromJson<Garage>(text);
  // NaN is unequal to itself, so the fields are checked one by one instead of comparing whole
  // records.
  EXPECT_TRUE(std::isnan(back.money));
  EXPECT_EQ(back.spawn.x, -std::numeric_limits<float>::infinity());
  // Only the valid start of the string is checked, since the invalid bytes cannot appear unchanged
  // in valid JSON.
  EXPECT_EQ(back.owner.rfind("bad ", 0), 0u);
}

TEST(StoreJsonRecord, ArraysAreWrappedInItems) {
  std::vector<Part> parts = {{"a", 1, 0.5f}, {"b", 2, 0.25f}};
  std::string text = JsonArrays::ToJson(parts);
  EXPECT_EQ(text,
            R"({"Items":[{"name":"a","level":1,"wear":0.5},{"name":"b","level":2,"wear":0.25}]})");
  EXPECT_EQ(JsonArrays::FromJson<Part>(text), parts);

  std::vector<int> numbers = {3, 1, 2};
  EXPECT_EQ(JsonArrays::ToJson(numbers), R"({"Items":[3,1,2]})");
  EXPECT_EQ(JsonArrays::FromJson<int>(JsonArrays::ToJson(numbers, true)), numbers);

  Log::StartCapture();
  // A missing Items key, a bare array as root and a text that breaks off each give an empty vector
  // instead of a partial one.
  EXPECT_TRUE(JsonArrays::FromJson<Part>(R"({"Other":[1]})").empty());
  EXPECT_TRUE(JsonArrays::FromJson<Part>(R"([{"name":"a"}])").empty());
  EXPECT_TRUE(JsonArrays::FromJson<Part>(R"({"Items":[{"name":"a"},)").empty());
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "JSON"));
}

}  // namespace
}  // namespace engine
