/*
 * Turns the settings JSON into an SdkSettings. Load reads the file, looks inside it for the name
 * of a second file with the remote values, and hands both texts to Parse. Parse builds a local
 * object section by section through the helpers, which leave a field at its default when its JSON
 * member is absent. A field of the wrong type throws in the JSON library; Parse turns that into a
 * false return with a reason, and Load then logs it and falls back to the defaults.
 */
#include "platform/sdk/sdk_settings.h"

#include <fstream>
#include <sstream>

#include "platform/core/log.h"

namespace engine::sdk {
namespace {

using nlohmann::json;

// Recurses with the dotted path so far: {"ads": {"top": "x"}} stores "x" under "ads.top". Two
// entries that flatten to the same name share one slot, and the one visited later wins.
void FlattenKeys(const json& node, const std::string& prefix, SdkSettings& out) {
  for (auto it = node.begin(); it != node.end(); ++it) {
    std::string name = prefix.empty() ? it.key() : prefix + "." + it.key();
    if (it->is_object())
      FlattenKeys(*it, name, out);
    else
      out.keys[name] = it->get<std::string>();  // throws for a non-text key
  }
}

template <class T>
void Read(const json& node, const char* name, T& field) {
  // Absent and null differ: an absent member keeps the default, a null one throws from get.
  // contains is false on anything but an object, so a section given as a number is passed over
  // without an error.
  if (node.contains(name)) field = node.at(name).get<T>();
}

void ReadAdvert(const json& adverts, const char* name, AdvertPolicy& p) {
  if (!adverts.contains(name)) return;
  const json& a = adverts.at(name);
  Read(a, "fillRate", p.fillRate);
  Read(a, "loadSeconds", p.loadSeconds);
  Read(a, "revenue", p.revenue);
  Read(a, "showSeconds", p.showSeconds);
  Read(a, "refreshSeconds", p.refreshSeconds);
}

void ReadPolicy(const json& j, SdkPolicy& p) {
  Read(j, "seed", p.seed);
  Read(j, "networkName", p.networkName);
  Read(j, "sdkInitSeconds", p.sdkInitSeconds);
  if (j.contains("adverts")) {
    const json& a = j.at("adverts");
    ReadAdvert(a, "interstitial", p.interstitial);
    ReadAdvert(a, "rewarded", p.rewarded);
    ReadAdvert(a, "banner", p.banner);
    ReadAdvert(a, "appOpen", p.appOpen);
  }
  if (j.contains("bidder")) {
    const json& b = j.at("bidder");
    Read(b, "fillRate", p.bidFillRate);
    Read(b, "seconds", p.bidSeconds);
    Read(b, "initFails", p.bidderInitFails);
  }
  if (j.contains("consent")) {
    const json& c = j.at("consent");
    Read(c, "required", p.consentRequired);
    Read(c, "granted", p.consentGranted);
    Read(c, "seconds", p.consentSeconds);
  }
  if (j.contains("analytics")) {
    Read(j.at("analytics"), "dependencyStatus", p.dependencyStatus);
    Read(j.at("analytics"), "seconds", p.analyticsSeconds);
  }
  if (j.contains("remoteConfig")) {
    const json& r = j.at("remoteConfig");
    Read(r, "fetch", p.fetchResult);
    Read(r, "seconds", p.fetchSeconds);
    Read(r, "throttleSeconds", p.throttleSeconds);
  }
  if (j.contains("attribution")) Read(j.at("attribution"), "deviceIdSeconds", p.deviceIdSeconds);
  if (j.contains("review")) {
    const json& r = j.at("review");
    Read(r, "requestSucceeds", p.reviewRequestSucceeds);
    Read(r, "launchSucceeds", p.reviewLaunchSucceeds);
    Read(r, "seconds", p.reviewSeconds);
  }
  if (j.contains("device")) {
    const json& d = j.at("device");
    Read(d, "reachability", p.reachability);
    Read(d, "tablet", p.tablet);
  }
}

bool ReadText(const std::filesystem::path& file, std::string& text) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  // An empty file still counts as read; its empty text then fails in Parse as invalid JSON.
  ss << in.rdbuf();
  text = ss.str();
  return true;
}

}  // namespace

std::string SdkSettings::Key(std::string_view name) const {
  auto it = keys.find(name);
  return it == keys.end() ? std::string() : it->second;
}

bool SdkSettings::Parse(std::string_view text, std::string_view remoteValuesText, SdkSettings& out,
                        std::string& error) {
  // Filled aside so that out stays untouched when a later section throws.
  SdkSettings s;
  try {
    json j = json::parse(text);
    // Valid JSON may also be a bare number or an array; throwing here sends that case through the
    // same catch as a syntax error.
    if (!j.is_object()) throw std::runtime_error("the settings are not a JSON object");
    if (j.contains("application")) {
      Read(j.at("application"), "identifier", s.applicationIdentifier);
      Read(j.at("application"), "version", s.applicationVersion);
    }
    if (j.contains("keys")) FlattenKeys(j.at("keys"), "", s);
    if (j.contains("policy")) ReadPolicy(j.at("policy"), s.policy);
    if (!remoteValuesText.empty()) {
      // Malformed remote values reject the settings as a whole, so the keys and policy already
      // read into s are dropped too.
      json values = json::parse(remoteValuesText);
      if (!values.is_object()) throw std::runtime_error("the remote values are not a JSON object");
      s.policy.remoteValues = std::move(values);
    }
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  s.fromFile = true;
  out = std::move(s);
  return true;
}

SdkSettings SdkSettings::Load(const std::filesystem::path& file) {
  std::string text;
  if (!ReadText(file, text)) {
    Log::Warning("SDK settings " + file.string() + " not found: no adverts will be served");
    return {};
  }
  // The remote values file is named inside the settings; find it before the full parse.
  std::string remoteText;
  try {
    json j = json::parse(text);
    if (j.is_object() && j.contains("remoteValuesFile")) {
      // Resolved against the settings file's folder: content/sdk.json naming remote.json gives
      // content/remote.json.
      auto remoteFile = file.parent_path() / j.at("remoteValuesFile").get<std::string>();
      // A missing remote file costs only a warning: remoteText stays empty, and Parse then keeps
      // the empty remote values object.
      if (!ReadText(remoteFile, remoteText))
        Log::Warning("SDK settings: remote values " + remoteFile.string() + " not found");
    }
  } catch (const std::exception&) {
    // Parse reports it below.
  }
  SdkSettings out;
  std::string error;
  if (!Parse(text, remoteText, out, error)) {
    Log::Warning("SDK settings " + file.string() + " unreadable (" + error +
                 "): no adverts will be served");
    return {};
  }
  return out;
}

}  // namespace engine::sdk
