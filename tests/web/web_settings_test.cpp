#include "host/web/web_settings.h"

#include <gtest/gtest.h>

namespace distline::web {
namespace {

TEST(WebSettings, ReadsAnAddressAndAPortWrittenOut) {
  const struct {
    const char* text;
    const char* read;  // "" when refused
  } rows[] = {
      {"127.0.0.1:8080", "127.0.0.1:8080"},
      {"localhost:8080", "127.0.0.1:8080"},
      {"[::1]:8080", "[::1]:8080"},
      {"0.0.0.0:80", "0.0.0.0:80"},  // every address, as written
      {"[::]:8080", "[::]:8080"},
      {":8080", ""},                 // never every address by accident
      {"8080", ""},
      {"127.0.0.1", ""},
      {"127.0.0.1:", ""},
      {"127.0.0.1:0", ""},
      {"127.0.0.1:65536", ""},
      {"127.0.0.1:80x", ""},
      {"::1:8080", ""},
      {"example.org:8080", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    std::string read;
    try {
      // A refused text leaves read empty, which is what "" means in the table.
      read = ShowAddress(ReadWebAddress(row.text));
    } catch (const WebSettingsError&) {
    }
    EXPECT_EQ(read, row.read);
  }
  EXPECT_EQ(ReadViewerLimit("256"), 256u);
  EXPECT_THROW(ReadViewerLimit("0"), WebSettingsError);
  EXPECT_EQ(ReadPerAddressLimit("500"), 500u);
  for (const char* refused : {"0", "10001", "-1", "32 ", ""}) {
    EXPECT_THROW(ReadPerAddressLimit(refused), WebSettingsError) << refused;
  }
  WebSettings settings;
  settings.certificateFile = "cert.pem";
  // A default WebSettings with only certificateFile filled in fails the check.
  EXPECT_THROW(CheckWebSettings(settings), WebSettingsError);
}

}  // namespace
}  // namespace distline::web
