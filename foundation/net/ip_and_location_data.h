/*
 * Plain record of text fields and one number, whose Fields method gives each member the key that
 * ParseLocationReply's JSON reading matches.
 */
#pragma once
// The reply of the IP-geolocation service.
#include <string>

#include "platform/core/fields.h"

namespace tervane::Orvale {

class IpAndLocationData {
 public:
  std::string query;
  // Overwritten with query by ParseLocationReply, whatever the reply held under this key.
  std::string ip;
  std::string status;
  std::string countryCode;
  std::string regionName;
  std::string city;
  std::string timezone;
  int offset = 0;
  std::string currency;

  void Fields(engine::FieldVisitor& v) {
    v("query", query);
    v("ip", ip);
    v("status", status);
    v("countryCode", countryCode);
    v("regionName", regionName);
    v("city", city);
    v("timezone", timezone);
    v("offset", offset);
    v("currency", currency);
  }
};

}  // namespace tervane::Orvale
