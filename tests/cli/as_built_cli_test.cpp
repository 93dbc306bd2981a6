#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli_run.h"

namespace {

const std::vector<std::string> kExample = {"2", "freq", "--ra", "1k", "--rb", "10k", "--c", "100n"};

// The window's answer first, unchanged; the circuit as built after it.
TEST(CliAsBuilt, FiguresBesideTheIdealOnes) {
  const CliRun ideal = Cli(kExample);
  const CliRun built = Cli(With(kExample, {"--vcc", "5", "--diode", "1N4148"}));
  EXPECT_EQ(built.status, 0);
  EXPECT_EQ(built.out.substr(0, ideal.out.size()), ideal.out);
  EXPECT_EQ(built.out.substr(ideal.out.size()),
            "as built (Vcc 5 V, timer ideal, diodes 1N4148):\n"
            "  f = 1.017 KHz  (ideal 1.312 KHz, -22.5 %)\n"
            "  duty = 9.6 %  (ideal 9.09 %)\n"
            "  t_high = 94.44 μs  (ideal 69.31 μs, +36.2 %)\n"
            "  t_low = 889.2 μs  (ideal 693.1 μs, +28.3 %)\n"
            "  period = 983.7 μs  (ideal 762.5 μs, +29 %)\n"
            "  capacitor 1.667 V … 3.333 V (trip levels 1.667 V and 3.333 V)\n");
  EXPECT_EQ(ideal.out.find("as built"), std::string::npos);

  const nlohmann::json json = CliJson(With(kExample, {"--timer", "NE555", "--diode", "1N4148"}));
  const nlohmann::json& a = json["as_built"];
  EXPECT_EQ(a["parts"]["vcc"], 5.0);
  EXPECT_EQ(a["parts"]["timer"], "NE555");
  EXPECT_EQ(a["parts"]["diode"], "1N4148");
  EXPECT_EQ(a["works"], true);
  EXPECT_NEAR(a["ideal"]["freq"].get<double>(), 1311.54, 0.01);
  EXPECT_LT(a["freq"].get<double>(), 1020);
  EXPECT_NEAR(a["period"].get<double>(), a["t_high"].get<double>() + a["t_low"].get<double>(),
              1e-15);
  EXPECT_FALSE(CliJson(kExample).contains("as_built"));
}

TEST(CliAsBuilt, MonostableAndCircuitsThatStop) {
  const CliRun pulse = Cli({"3", "period", "--ra", "10k", "--c", "10n", "--timer", "NE555"});
  EXPECT_NE(pulse.out.find("as built (Vcc 5 V, timer NE555):\n  T = 0.000109 sec  (ideal "
                           "0.0001099 sec, -0.747 %)\n"),
            std::string::npos)
      << pulse.out;
  // The NE555's trigger current holds the capacitor above 1/3 Vcc.
  const std::vector<std::string> mode4 = {"4",    "freq", "--ra", "1M",      "--rb",
                                          "450k", "--c",  "10n",  "--timer", "NE555"};
  const CliRun stopped = Cli(mode4);
  EXPECT_EQ(stopped.status, 0);
  EXPECT_NE(stopped.out.find("as built (Vcc 5 V, timer NE555): no oscillation: the capacitor "
                             "never falls to the trigger level\n"),
            std::string::npos);
  const nlohmann::json json = CliJson(mode4);
  EXPECT_EQ(json["as_built"]["works"], false);
  EXPECT_EQ(json["as_built"]["status"], "discharge_stalls");
}

// Where the ideal circuit has no answer (mode 4 with 2·Rb ≥ Ra) the circuit
// as built still gives its verdict; a supply outside the timer's datasheet
// range is answered with a warning, in a single evaluation and in design.
TEST(CliAsBuilt, VerdictsAndSupplyWarnings) {
  const std::vector<std::string> refused = {"4",   "freq", "--ra",    "10k",   "--rb",  "6k",
                                            "--c", "100n", "--timer", "NE555", "--vcc", "3.3"};
  const CliRun run = Cli(refused);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("as built (Vcc 3.3 V, timer NE555): no oscillation"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("warning: Vcc 3.3 V lies outside the NE555's datasheet range 4.5-16 V"),
            std::string::npos)
      << run.err;
  const nlohmann::json json = CliJson(refused);
  EXPECT_EQ(json["as_built"]["status"], "discharge_stalls");
  EXPECT_EQ(json["warnings"][0]["kind"], "supply_range");
  EXPECT_EQ(json["warnings"][0]["min"], 4.5);
  EXPECT_EQ(json["warnings"][0]["max"], 16);

  const nlohmann::json design =
      CliJson({"design", "1", "--freq", "1k", "--duty", "60", "--timer", "LMC555", "--vcc", "1.2"});
  bool warned = false;
  for (const auto& w : design["warnings"]) warned |= w["kind"] == "supply_range";
  EXPECT_TRUE(warned) << design.dump();
  EXPECT_FALSE(CliJson(With(kExample, {"--timer", "NE555"})).contains("warnings"));
}

TEST(CliAsBuilt, UsageErrors) {
  struct Case {
    std::vector<std::string> more;
    const char* message;
  } cases[] = {
      {{"--vcc", "five"}, "--vcc: 'five' is not a voltage"},
      {{"--vcc", "0"}, "--vcc: '0' lies outside 1 V … 30 V"},
      {{"--vcc", "31"}, "--vcc: '31' lies outside 1 V … 30 V"},
      {{"--vcc", "5A"}, "is not a voltage"},
      {{"--timer", "NE556"}, "--timer: unknown timer 'NE556'"},
      {{"--timer", "NE555,speed=1"}, "unknown timer figure 'speed'"},
      {{"--diode", "BAT54"}, "--diode: unknown diode 'BAT54'"},
      {{"--diode", "1n,2"}, "IS,N,RS[,CJO,VJ,M,TT]: three to seven numbers"},
      {{"--diode", "1e-300,0.1,0"}, "IS (saturation current) must lie between 1e-18 A and 0.1 A"},
      {{"--timer", "NE555,tdth=1e300"}, "tdth (threshold delay) must lie between 0 s and 1 s"},
      {{"--timer", "NE555,itr=-1u"}, "itr (trigger input current) must lie between 0 A"},
  };
  for (const Case& c : cases) {
    const CliRun run = Cli(With(kExample, c.more));
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  EXPECT_NE(Cli({"1", "freq", "--ra", "1k", "--rb", "1k", "--c", "1u", "--diode", "1N4148"})
                .err.find("--diode: only mode 2 (diodes) has steering diodes"),
            std::string::npos);
  EXPECT_NE(Cli({"2", "ratio", "--duty", "25", "--vcc", "5"}).err.find("'ratio' gives no circuit"),
            std::string::npos);
}

// Ranked as built, the best design's figures are the ones the frequency
// command shows as built for the same parts, and it meets the target better
// as built than the ideal ranking's best does.
TEST(CliAsBuilt, DesignRanksByTheFiguresAsBuilt) {
  const std::vector<std::string> parts = {"--vcc", "5", "--timer", "NE555", "--diode", "1N4148"};
  const nlohmann::json built =
      CliJson(With({"design", "2", "--freq", "1k", "--duty", "25", "--top", "3"}, parts));
  EXPECT_EQ(built["as_built"]["timer"], "NE555");
  const nlohmann::json& best = built["results"][0];
  auto part = [](const nlohmann::json& x, const char* key) {
    return x[key]["text"].get<std::string>() + x[key]["unit"].get<std::string>();
  };
  const nlohmann::json hz = CliJson(With(
      {"2", "freq", "--ra", part(best, "ra"), "--rb", part(best, "rb"), "--c", part(best, "c")},
      parts));
  EXPECT_NEAR(hz["as_built"]["freq"].get<double>(), best["freq"]["value"].get<double>(), 0.01);
  EXPECT_NEAR(hz["as_built"]["duty"].get<double>(), best["duty"]["value"].get<double>(), 1e-9);

  const nlohmann::json ideal =
      CliJson({"design", "2", "--freq", "1k", "--duty", "25", "--top", "1"});
  const nlohmann::json& plain = ideal["results"][0];
  const nlohmann::json plainBuilt = CliJson(With(
      {"2", "freq", "--ra", part(plain, "ra"), "--rb", part(plain, "rb"), "--c", part(plain, "c")},
      parts));
  const double f = plainBuilt["as_built"]["freq"], d = plainBuilt["as_built"]["duty"];
  const double plainWorst = std::max(std::fabs(f - 1000) / 1000, std::fabs(d - 25) / 25);
  EXPECT_LT(best["worst_error"].get<double>(), plainWorst);
  EXPECT_GT(plainWorst, 0.1);  // the ideal pick runs some 20 % slow when built
}

TEST(CliAsBuilt, SvgDrawsTheCircuitAsBuilt) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      ("quomira-as-built-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "built.svg").string();
  const CliRun run = Cli(With(kExample, {"--diode", "1N4148", "--timer", "LMC555", "--svg", path}));
  EXPECT_EQ(run.status, 0) << run.err;
  std::ifstream file(path);
  const std::string svg((std::istreambuf_iterator<char>(file)), {});
  EXPECT_NE(svg.find("Vcc 5 V, timer LMC555, diodes 1N4148"), std::string::npos);
  EXPECT_NE(svg.find("as built: f = 977.5 Hz · duty = 9.23 %"), std::string::npos)
      << svg.substr(0, 2000);
  EXPECT_NE(svg.find("tH = 94.44 μs"), std::string::npos);
  const CliRun stopped = Cli({"4", "freq", "--ra", "1M", "--rb", "450k", "--c", "10n", "--timer",
                              "NE555", "--svg", (dir / "none.svg").string()});
  EXPECT_EQ(stopped.status, 1);
  EXPECT_NE(stopped.err.find("does not oscillate: no timing diagram"), std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace
