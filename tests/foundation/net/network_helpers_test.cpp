/*
 * Checks the internet-time and location requests against a real HTTPS server: openssl s_server on
 * the loopback address, with certificates made afresh for each networked test. Such a test writes
 * raw replies as files, starts the server, steps engine frames while the request itself runs on
 * real time, and reads the outcome from static results and the captured log. The network settings
 * are static as well, so SetUp resets both before each of these tests. The last two tests feed the
 * reply reader and the date parser directly, without a network.
 */
#include "foundation/net/network_helpers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "foundation/util/orvale_utils.h"
#include "tests/foundation/foundation_engine_fixture.h"

namespace tervane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using engine::Engine;
using engine::LogLevel;
using Orvale::Utils;

class Host : public engine::Component {
  ENGINE_COMPONENT(Host)
};

// Certificates from a CA made for the test, and a second CA the client is not told about.
class TlsFiles {
 public:
  bool Create() {
    // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer to a
    // string literal.
    char pattern[] = "/tmp/tervane-tls-XXXXXX";
    if (!mkdtemp(pattern)) return false;
    dir = pattern;
    fs::create_directory(dir / "www");
    // The temporary stream closes at the end of the statement, so the file is complete before
    // openssl reads it through -extfile. The client connects by address, hence the IP entry in
    // subjectAltName.
    std::ofstream(dir / "server.ext")
        << "subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n"
           "extendedKeyUsage=serverAuth\n";
    // The rogue certificate has the same names and extensions as the good one and differs in its
    // issuer, so a refusal must come from the unknown CA.
    return MakeCa("ca") && MakeServer("server", "ca") && MakeCa("rogue-ca") &&
           MakeServer("rogue", "rogue-ca");
  }
  void Remove() {
    if (!dir.empty()) fs::remove_all(dir);
  }
  // A file the server sends as it is: status line, headers and body.
  void Serve(const std::string& path, const std::string& response) const {
    std::ofstream(dir / "www" / path, std::ios::binary) << response;
  }
  std::string Path(const std::string& name) const { return (dir / name).string(); }

  fs::path dir;

 private:
  bool Run(const std::string& command) const {
    // Runs inside the directory, so file names can be relative, and appends openssl's output to a
    // log there. A result of 0 means that both the cd and the command succeeded.
    std::string line = "cd '" + dir.string() + "' && " + command + " >>openssl.log 2>&1";
    return std::system(line.c_str()) == 0;
  }
  bool MakeCa(const std::string& name) const {
    return Run(
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " +
        name + ".key -out " + name + ".pem -days 2 -subj '/CN=" + name +
        "' -addext basicConstraints=critical,CA:TRUE -addext "
        "keyUsage=critical,keyCertSign,cRLSign");
  }
  // Makes a key and a signing request first, then has the given CA sign it; the CA's files have to
  // exist by then, which the order in Create ensures.
  bool MakeServer(const std::string& name, const std::string& ca) const {
    return Run("openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " +
               name + ".key -out " + name + ".csr -subj /CN=127.0.0.1") &&
           Run("openssl x509 -req -in " + name + ".csr -CA " + ca + ".pem -CAkey " + ca +
               ".key -CAcreateserial -out " + name + ".pem -days 2 -extfile server.ext");
  }
};

int FreeLoopbackPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port, which getsockname then reads back. It stays free just
  // until someone else binds it, so Start may need another try.
  addr.sin_port = 0;
  socklen_t length = sizeof(addr);
  int port = -1;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) == 0)
    port = ntohs(addr.sin_port);
  close(fd);
  return port;
}

bool Accepts(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
  close(fd);
  return ok;
}

// `openssl s_server -HTTP` on 127.0.0.1, serving the files of www/ as raw responses.
class LoopbackHttpsServer {
 public:
  bool Start(const TlsFiles& files, const std::string& certName) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      port = FreeLoopbackPort();
      if (port <= 0) continue;
      pid = fork();
      if (pid == 0) {
        // Goes with the test process even if it crashes, and keeps off its output pipes.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        // s_server -HTTP looks files up relative to its working directory. _exit ends the child
        // without running the exit handlers it inherited from the test process.
        if (chdir((files.dir / "www").c_str()) != 0) _exit(126);
        std::string accept = "127.0.0.1:" + std::to_string(port);
        std::string cert = files.Path(certName + ".pem");
        std::string key = files.Path(certName + ".key");
        execlp("openssl", "openssl", "s_server", "-accept", accept.c_str(), "-cert", cert.c_str(),
               "-key", key.c_str(), "-HTTP", "-quiet", static_cast<char*>(nullptr));
        _exit(127);
      }
      if (pid < 0) return false;
      // Polls up to 200 times, 25 ms apart, which gives openssl about five seconds to start
      // listening.
      for (int wait = 0; wait < 200; ++wait) {
        if (Accepts(port)) return true;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) break;  // died, e.g. the port was taken
        std::this_thread::sleep_for(milliseconds(25));
      }
      Stop();
    }
    return false;
  }
  void Stop() {
    // The guard matters: kill with a pid of -1 would signal every process this user may signal.
    // Resetting pid below makes a second Stop do nothing.
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
  }
  std::string Url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(port) + "/" + path;
  }

  pid_t pid = -1;
  int port = -1;
};

constexpr const char* kGeoPath = "geo";
// The server takes the whole request target, query included, as the file name, so the reply is
// found just when the client asks for exactly this query.
const std::string kGeoFile = std::string(kGeoPath) + "?" + Orvale::Utils::kIpLocationQuery;

// Each header passed in has to end with its own CRLF, because the length line follows directly.
std::string Response(const std::string& headers, const std::string& body) {
  return "HTTP/1.0 200 OK\r\n" + headers + "Content-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

class NetworkHelpersTest : public testing::FoundationEngineTest {
 protected:
  void SetUp() override {
    FoundationEngineTest::SetUp();
    ASSERT_TRUE(files.Create()) << "openssl could not make the test certificates in " << files.dir;
    Utils::networkSettings = {};
    Utils::networkSettings.caBundlePath = files.Path("ca.pem");
    Utils::networkSettings.timeoutSeconds = 5;
    Utils::internetTimeResult = Utils::kSmallestDate;
    Utils::ipAndLocationResult.reset();
    host = engine::GameObject::Create("host")->AddComponent<Host>();
  }
  void TearDown() override {
    server.Stop();
    files.Remove();
    FoundationEngineTest::TearDown();
  }
  void StartServer(const std::string& cert = "server") {
    ASSERT_TRUE(server.Start(files, cert)) << "s_server did not come up on 127.0.0.1";
    // The port is known once Start has returned, so the URLs are set here and not in SetUp.
    Utils::networkSettings.timeUrl = server.Url("time");
    Utils::networkSettings.ipLocationUrl = server.Url(kGeoPath);
  }
  // Steps frames until the routine ends; the request itself runs on real time.
  void RunToEnd(engine::Routine routine) {
    engine::RoutineHandle handle = host->StartRoutine(std::move(routine));
    // 2000 passes with 5 ms waits last at least ten seconds, longer than the five-second request
    // timeout, so a request that times out still ends inside the loop.
    for (int i = 0; i < 2000 && handle.IsRunning(); ++i) {
      Engine::RunFrames(1);
      if (handle.IsRunning()) std::this_thread::sleep_for(milliseconds(5));
    }
    ASSERT_FALSE(handle.IsRunning()) << "the request did not finish";
  }

  TlsFiles files;
  LoopbackHttpsServer server;
  Host* host = nullptr;
};

TEST_F(NetworkHelpersTest, TimeIsTheDateHeaderOfATrustedServerAsUtc) {
  files.Serve("time", Response("Date: Sun, 06 Nov 1994 08:49:37 GMT\r\n", "ok"));
  StartServer();
  // A value other than the smallest date, so that the clearing at the start of the request can be
  // seen. RunToEnd would hide that moment, which is why the loop is written out here.
  Utils::internetTimeResult = system_clock::now();
  engine::RoutineHandle handle = host->StartRoutine(Utils::GetTimeFromInternet());
  EXPECT_EQ(Utils::internetTimeResult, Utils::kSmallestDate) << "cleared while the request runs";
  for (int i = 0; i < 2000 && handle.IsRunning(); ++i) {
    Engine::RunFrames(1);
    std::this_thread::sleep_for(milliseconds(5));
  }
  ASSERT_FALSE(handle.IsRunning());
  EXPECT_EQ(Utils::internetTimeResult,
            sys_days{year{1994} / November / 6} + hours{8} + minutes{49} + seconds{37});
  EXPECT_FALSE(engine::Log::Contains(LogLevel::Exception, "GetTimeFromInternet"));
}

TEST_F(NetworkHelpersTest, TimeFromAServerOutsideTheGivenCaFailsValidation) {
  // The reply is the same as in the test above, so the certificate alone makes the difference.
  files.Serve("time", Response("Date: Sun, 06 Nov 1994 08:49:37 GMT\r\n", "ok"));
  StartServer("rogue");
  RunToEnd(Utils::GetTimeFromInternet());
  EXPECT_EQ(Utils::internetTimeResult, Utils::kSmallestDate);
  EXPECT_TRUE(engine::Log::Contains(LogLevel::Exception, "certificate"));
}

TEST_F(NetworkHelpersTest, TimeFailuresStoreTheSmallestDateAndLog) {
  files.Serve("nodate", Response("", "ok"));
  // 6 November 1994 was a Sunday, so the day name contradicts the date.
  files.Serve("baddate", Response("Date: Mon, 06 Nov 1994 08:49:37 GMT\r\n", "ok"));
  StartServer();
  struct Case {
    std::string url;
    const char* logged;
  };
  const Case cases[] = {
      {server.Url("nodate"), "no date header"},
      {server.Url("baddate"), "unreadable date"},
      {"http://127.0.0.1:" + std::to_string(server.port) + "/time", "GetTimeFromInternet failed"},
      {"", "No endpoint configured"},
  };
  for (const Case& c : cases) {
    // The log and the result are reset for each row, so neither can satisfy the checks with what
    // an earlier row left behind.
    engine::Log::ClearCaptured();
    Utils::internetTimeResult = system_clock::now();
    Utils::networkSettings.timeUrl = c.url;
    RunToEnd(Utils::GetTimeFromInternet());
    EXPECT_EQ(Utils::internetTimeResult, Utils::kSmallestDate) << c.url;
    EXPECT_TRUE(engine::Log::Contains(LogLevel::Exception, c.logged)) << c.url;
  }
}

TEST_F(NetworkHelpersTest, LocationReplyWithSuccessIsStoredWithIpFromQuery) {
  files.Serve(kGeoFile, Response("Content-Type: application/json\r\n",
                                 R"({"status":"success","countryCode":"NZ","regionName":"Otago",)"
                                 R"("city":"Dunedin","timezone":"Pacific/Auckland",)"
                                 R"("offset":46800,"currency":"NZD","query":"203.0.113.7"})"));
  StartServer();
  RunToEnd(Utils::GetIpAndLocation());
  ASSERT_TRUE(Utils::ipAndLocationResult.has_value())
      << "the request must ask for the fields in English at the endpoint";
  const Orvale::IpAndLocationData& data = *Utils::ipAndLocationResult;
  EXPECT_EQ(data.query, "203.0.113.7");
  // The reply has no ip field; this one has to be filled from query.
  EXPECT_EQ(data.ip, "203.0.113.7");
  EXPECT_EQ(data.countryCode, "NZ");
  EXPECT_EQ(data.regionName, "Otago");
  EXPECT_EQ(data.city, "Dunedin");
  EXPECT_EQ(data.timezone, "Pacific/Auckland");
  EXPECT_EQ(data.offset, 46800);
  EXPECT_EQ(data.currency, "NZD");
}

TEST_F(NetworkHelpersTest, LocationReplyWithOtherStatusLogsTheReply) {
  // The HTTP exchange itself succeeds with 200; the status field in the body makes it a failure,
  // and the whole reply ends up in the log after the fixed text.
  const std::string body = R"({"status":"fail","message":"reserved range","query":"10.0.0.1"})";
  files.Serve(kGeoFile, Response("Content-Type: application/json\r\n", body));
  StartServer();
  RunToEnd(Utils::GetIpAndLocation());
  EXPECT_FALSE(Utils::ipAndLocationResult.has_value());
  EXPECT_TRUE(engine::Log::Contains(LogLevel::Error, Utils::kGetLocationErrorText + body));
}

TEST_F(NetworkHelpersTest, LocationFromAnUntrustedServerLogsTheTransportError) {
  // The body claims success, so a stored result would mean that the reply was read despite the
  // certificate. The fixed error text is absent because the failure lies in the transport.
  files.Serve(kGeoFile, Response("", R"({"status":"success","query":"203.0.113.7"})"));
  StartServer("rogue");
  RunToEnd(Utils::GetIpAndLocation());
  EXPECT_FALSE(Utils::ipAndLocationResult.has_value());
  EXPECT_TRUE(engine::Log::Contains(LogLevel::Error, "certificate"));
  EXPECT_FALSE(engine::Log::Contains(Utils::kGetLocationErrorText));
}

TEST_F(NetworkHelpersTest, AReplyOverTheSizeCapFailsTheRequest) {
  // One byte over the cap of 4194304, that is 4194305; substr(1) below takes one off again, so
  // that reply lands exactly on the limit and must pass.
  const std::string huge(Orvale::kMaxReplyBodyBytes + 1, 'x');
  // Declared up front, and sent without a length until the connection closes.
  files.Serve("declared", Response("Date: Sun, 06 Nov 1994 08:49:37 GMT\r\n", huge));
  files.Serve("streamed", "HTTP/1.0 200 OK\r\nDate: Sun, 06 Nov 1994 08:49:37 GMT\r\n\r\n" + huge);
  files.Serve("fits", Response("Date: Sun, 06 Nov 1994 08:49:37 GMT\r\n", huge.substr(1)));
  StartServer();
  Utils::networkSettings.timeoutSeconds = 20;
  for (const char* path : {"declared", "streamed"}) {
    Orvale::HttpsResponse r = Orvale::HttpsGet(server.Url(path), Utils::networkSettings);
    EXPECT_FALSE(r.completed) << path;
    EXPECT_EQ(r.error, "reply body larger than 4194304 bytes") << path;
    EXPECT_TRUE(r.body.empty()) << path;

    engine::Log::ClearCaptured();
    Utils::networkSettings.timeUrl = server.Url(path);
    RunToEnd(Utils::GetTimeFromInternet());
    EXPECT_EQ(Utils::internetTimeResult, Utils::kSmallestDate) << path;
    EXPECT_TRUE(engine::Log::Contains(LogLevel::Exception, "reply body larger than")) << path;
  }
  Orvale::HttpsResponse fits = Orvale::HttpsGet(server.Url("fits"), Utils::networkSettings);
  EXPECT_TRUE(fits.completed) << fits.error;
  EXPECT_EQ(fits.body.size(), Orvale::kMaxReplyBodyBytes);
}

TEST(HttpsReplyReaderTest, KeepsTheLastResponsesHeadersWithinTheCaps) {
  Orvale::HttpsResponse response;
  Orvale::HttpsReplyReader reader(response, 8, 200);
  EXPECT_TRUE(reader.OnHeaderLine("HTTP/1.1 301 Moved\r\n"));
  EXPECT_TRUE(reader.OnHeaderLine("Location: /elsewhere\r\n"));
  // A new status line starts the headers over, which removes the Location of the redirect.
  EXPECT_TRUE(reader.OnHeaderLine("HTTP/1.1 200 OK\r\n"));
  // The name is lowercased and both sides are trimmed; the next line, without a colon, is accepted
  // but stores nothing.
  EXPECT_TRUE(reader.OnHeaderLine("  DATE :  Sun, 06 Nov 1994 \r\n"));
  EXPECT_TRUE(reader.OnHeaderLine("no colon here\r\n"));
  EXPECT_EQ(response.headers, (std::map<std::string, std::string>{{"date", "Sun, 06 Nov 1994"}}));
  EXPECT_TRUE(reader.OnBody("1234"));
  EXPECT_TRUE(reader.OnBody("5678"));  // exactly the cap
  // 4 + 4 bytes fill the cap of 8; the ninth is refused and also empties the body collected so
  // far.
  EXPECT_FALSE(reader.OnBody("9"));
  EXPECT_EQ(reader.refusal(), "reply body larger than 8 bytes");
  EXPECT_TRUE(response.body.empty());
  EXPECT_FALSE(reader.OnBody(""));  // refused for good

  Orvale::HttpsResponse flooded;
  Orvale::HttpsReplyReader headers(flooded, 8, 80);
  bool accepted = true;
  // Each line is 19 bytes with its CRLF: four make 76, and the fifth would make 95, over the cap
  // of 80.
  for (int i = 0; i < 10 && accepted; ++i) accepted = headers.OnHeaderLine("X-Pad: 0123456789\r\n");
  EXPECT_FALSE(accepted);
  EXPECT_EQ(headers.refusal(), "reply headers larger than 80 bytes");
}

TEST(HttpDateTest, OnlyTheExactFormatWithAMatchingDayParses) {
  auto expected = sys_days{year{2024} / February / 29} + hours{23} + minutes{59} + seconds{58};
  EXPECT_EQ(Orvale::ParseHttpDate("Thu, 29 Feb 2024 23:59:58 GMT"), expected);
  // The first nine strings go wrong in turn in day name, day of month, month name, hour, zone,
  // digit count, spacing, layout and emptiness. For the years, a 64-bit count of nanoseconds, as
  // in libstdc++'s system_clock, spans about 1677 to 2262.
  for (const char* bad : {"Fri, 29 Feb 2024 23:59:58 GMT", "Thu, 30 Feb 2024 23:59:58 GMT",
                          "Thu, 29 Foo 2024 23:59:58 GMT", "Thu, 29 Feb 2024 24:00:00 GMT",
                          "Thu, 29 Feb 2024 23:59:58 UTC", "Thu, 9 Feb 2024 23:59:58 GMT",
                          "Thu,  29 Feb 2024 23:59:58 GMT", "2024-02-29T23:59:58Z", "",
                          // Years the clock cannot hold, whatever the day name.
                          "Mon, 01 Jan 2300 00:00:00 GMT", "Sat, 01 Jan 1600 00:00:00 GMT",
                          "Fri, 31 Dec 9999 23:59:59 GMT"})
    EXPECT_FALSE(Orvale::ParseHttpDate(bad).has_value()) << bad;
}

}  // namespace
}  // namespace tervane
