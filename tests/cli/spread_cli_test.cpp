#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli_run.h"
#include "design/spread.h"
#include "design/timer_parts.h"

namespace {

using Json = nlohmann::json;

// The designer's best E24/E6 parts for 1 kHz at 60 %, on an NE555 at
// 5 V ± 10 % from 0 to 70 °C.
const std::vector<std::string> kBoard = {
    "1",       "freq",  "--ra",        "1.8k",    "--rb",   "3.9k", "--c",         "150n",
    "--timer", "NE555", "--vcc-range", "4.5,5.5", "--temp", "0,70", "--tolerance", "1%,10%"};

// The command line passes the options through unchanged: its figures are
// the library's for the same request, and the budget names every cause.
TEST(CliSpread, FiguresAreTheLibrarys) {
  const Json json = CliJson(With(kBoard, {"--seed", "7", "--samples", "2000"}));
  ASSERT_TRUE(json.contains("spread")) << json.dump();
  const Json& s = json["spread"];

  // The parts as the window's fields hold them, 32-bit.
  SpreadRequest q;
  q.mode = 1;
  q.ra = 1800.0f;
  q.rb = 3900.0f;
  q.c = 150e-9f;
  q.parts.timer = *FindTimerPart("NE555");
  q.parts.vcc = 5;
  q.supply = SpreadRange{4.5, 5.5};
  q.temperature = SpreadRange{0, 70};
  q.resistorTolerance = 0.01;
  q.capacitorTolerance = 0.1;
  q.seed = 7;
  q.samples = 2000;
  const SpreadResult r = EvaluateSpread(q);
  ASSERT_TRUE(r.ok());

  struct Figure {
    const char* key;
    const FigureSpread& f;
  } figures[] = {{"freq", r.timing}, {"duty", r.duty}};
  for (const Figure& f : figures) {
    const Json& j = s[f.key];
    EXPECT_DOUBLE_EQ(j["min"].get<double>(), f.f.min) << f.key;
    EXPECT_DOUBLE_EQ(j["max"].get<double>(), f.f.max) << f.key;
    EXPECT_DOUBLE_EQ(j["p01"].get<double>(), f.f.p01) << f.key;
    EXPECT_DOUBLE_EQ(j["p50"].get<double>(), f.f.p50) << f.key;
    EXPECT_DOUBLE_EQ(j["p99"].get<double>(), f.f.p99) << f.key;
    int total = 0;
    for (const Json& n : j["histogram"]["counts"]) total += n.get<int>();
    EXPECT_EQ(total, 2000) << f.key;
  }
  EXPECT_EQ(s["samples"], 2000);
  EXPECT_EQ(s["seed"], 7);
  EXPECT_EQ(s["parts"]["timer"], "NE555");
  EXPECT_DOUBLE_EQ(s["timer_error"].get<double>(), r.timerError);

  const char* causes[] = {"resistors", "capacitor", "timer_chip", "supply", "temperature"};
  ASSERT_EQ(s["budget"].size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    const Json& line = s["budget"][i];
    EXPECT_EQ(line["cause"], causes[i]);
    EXPECT_EQ(line["present"], true) << causes[i];
    EXPECT_DOUBLE_EQ(line["freq"]["min"].get<double>(), r.budget[i].timingMin) << causes[i];
    EXPECT_DOUBLE_EQ(line["duty"]["max"].get<double>(), r.budget[i].dutyMax) << causes[i];
  }
  // Each note carries its kind and its English words.
  ASSERT_EQ(s["notes"].size(), r.notes.size());
  for (size_t i = 0; i < r.notes.size(); ++i)
    EXPECT_EQ(s["notes"][i]["text"], SpreadNoteText(r.notes[i]));
  EXPECT_EQ(s["notes"][0]["kind"], "timer_error_typical_only");
}

// What each request leaves out: mode 3 has a period and no duty ratio; no
// temperature range, no temperature line; --spread alone takes the
// designer's default tolerances, 10,000 boards, seed 1, uniform; any batch
// option asks for the spread; the older tolerance record gives way to it.
TEST(CliSpread, DefaultsAndWhatEachModeCarries) {
  struct Case {
    std::vector<std::string> args;
    const char* timing;
    bool duty;
    int samples;
    double resistors;
    bool temperature;
  } cases[] = {
      {{"3", "period", "--ra", "10k", "--c", "10n", "--spread"},
       "period",
       false,
       10000,
       0.01,
       false},
      {{"1", "freq", "--ra", "1k", "--rb", "10k", "--c", "100n", "--samples", "500"},
       "freq",
       true,
       500,
       0.01,
       false},
      {{"--spread", "2", "c", "--ra", "1k", "--rb", "10k", "--freq", "1k", "--tolerance", "5",
        "--temp", "-20,70"},
       "freq",
       true,
       10000,
       0.05,
       true},
      {{"design", "4", "--freq", "440", "--duty", "40", "--spread", "--tolerance", "2%,5%"},
       "freq",
       true,
       10000,
       0.02,
       false},
  };
  for (const Case& c : cases) {
    const Json json = CliJson(c.args);
    ASSERT_TRUE(json.contains("spread")) << json.dump();
    const Json& s = json["spread"];
    EXPECT_TRUE(s.contains(c.timing)) << c.args[0];
    EXPECT_EQ(s.contains("duty"), c.duty) << c.args[0];
    EXPECT_EQ(s["samples"], c.samples) << c.args[0];
    EXPECT_EQ(s["distribution"], "uniform");
    EXPECT_DOUBLE_EQ(s["tolerances"]["resistors"].get<double>(), c.resistors) << c.args[0];
    EXPECT_EQ(s["budget"][4]["present"], c.temperature) << c.args[0];
    EXPECT_FALSE(json.contains("tolerance")) << c.args[0];
  }
  const Json plain = CliJson({"3", "period", "--ra", "10k", "--c", "10n", "--spread"})["spread"];
  EXPECT_EQ(plain["seed"], 1);
  EXPECT_DOUBLE_EQ(plain["tolerances"]["capacitor"].get<double>(), 0.05);
  EXPECT_TRUE(plain["supply"].is_null());
  // The nominal supply is the middle of its range unless --vcc says.
  EXPECT_EQ(CliJson(With(kBoard, {"--samples", "100"}))["spread"]["parts"]["vcc"], 5.0);
  EXPECT_EQ(CliJson(With(kBoard, {"--vcc", "4.8", "--samples", "100"}))["spread"]["parts"]["vcc"],
            4.8);
}

// A seed draws the same batch every time; another seed another batch; a
// normal batch crowds the middle more than a uniform one.
TEST(CliSpread, SeedAndDistribution) {
  const std::vector<std::string> circuit = {"1",   "freq", "--ra",     "1k",        "--rb", "10k",
                                            "--c", "100n", "--spread", "--samples", "4000"};
  auto p99 = [&](std::vector<std::string> more) {
    return CliJson(With(circuit, more))["spread"]["freq"]["p99"].get<double>();
  };
  EXPECT_EQ(p99({"--seed", "3"}), p99({"--seed", "3"}));
  EXPECT_NE(p99({"--seed", "3"}), p99({"--seed", "4"}));
  EXPECT_EQ(p99({}), p99({"--seed", "1"}));
  EXPECT_LT(p99({"--distribution", "normal"}), p99({"--distribution", "uniform"}));
  // The largest seed there is reads as itself.
  EXPECT_EQ(CliJson(With(circuit, {"--seed", "18446744073709551615"}))["spread"]["seed"].dump(),
            "18446744073709551615");
}

// A board that may stop: mode 4 with 2·Rb close to Ra leaves the lower
// bounds open (null in JSON, "open" in the text).
TEST(CliSpread, CircuitThatMayStop) {
  const std::vector<std::string> args = {"4",   "freq", "--ra",        "10k",   "--rb",    "4.8k",
                                         "--c", "10n",  "--tolerance", "5%,5%", "--spread"};
  const Json s = CliJson(args)["spread"];
  EXPECT_EQ(s["may_stop"], true);
  EXPECT_TRUE(s["freq"]["min"].is_null());
  EXPECT_TRUE(s["duty"]["min"].is_null());
  EXPECT_GT(s["failing"].get<int>(), 0);
  EXPECT_NE(Cli(args).out.find("open"), std::string::npos);
}

// The text: the figures' table, the budget with every cause, the notes.
TEST(CliSpread, TextShowsTableBudgetAndNotes) {
  const CliRun run = Cli(With(kBoard, {"--samples", "1000"}));
  EXPECT_EQ(run.status, 0) << run.err;
  for (const char* line :
       {"batch spread (Vcc 4.5 V … 5.5 V, timer NE555, 0 … 70 °C), 1000 boards, uniform, seed 1:\n",
        "  resistors ±1 %, capacitor ±10 %; timer ±2.25 % chip to chip, ±150 ppm/°C drift\n",
        "nominal", "worst min", "p50", "budget, each cause alone", "    resistors ",
        "    capacitor ", "    timer chip-to-chip ", "    supply ", "    temperature ",
        "  note: timer initial error: typical figure only (2.25 %)"})
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
  // Mode 3: no duty column.
  const CliRun pulse = Cli({"3", "period", "--ra", "10k", "--c", "10n", "--spread"});
  EXPECT_EQ(pulse.out.find("duty"), std::string::npos) << pulse.out;
  EXPECT_NE(pulse.out.find("not varied"), std::string::npos) << pulse.out;
}

// 'design' describes the --pick row.
TEST(CliSpread, DesignPick) {
  const Json json = CliJson({"design", "1", "--freq", "1k", "--duty", "60", "--top", "3", "--pick",
                             "2", "--spread", "--samples", "200"});
  ASSERT_TRUE(json.contains("spread"));
  EXPECT_EQ(json["spread"]["rank"], 2);
  EXPECT_NEAR(json["spread"]["freq"]["nominal"].get<double>(),
              json["results"][1]["freq"]["value"].get<double>(), 1e-3);
}

TEST(CliSpread, UsageErrors) {
  const std::vector<std::string> circuit = {"1", "freq", "--ra", "1k", "--rb", "10k", "--c", "1u"};
  struct Case {
    std::vector<std::string> more;
    const char* message;
  } cases[] = {
      {{"--temp", "70,0"}, "--temp: '70,0' gives the higher end first"},
      {{"--temp", "-80,20"}, "--temp: '-80,20' should read °C,°C with each -55 °C … 150 °C"},
      {{"--temp", "20"}, "--temp: '20' should read"},
      {{"--vcc-range", "0.5,5"}, "--vcc-range: '0.5,5' should read V,V with each 1 V … 30 V"},
      {{"--vcc-range", "4.5V,5.5V", "--vcc", "12"}, "--vcc: 12 V lies outside --vcc-range"},
      {{"--samples", "10"}, "--samples: '10' should be a whole number from 100 to 1000000"},
      {{"--seed", "-1"}, "--seed: '-1' should be a whole number"},
      {{"--seed", "1.5"}, "--seed: '1.5' should be a whole number"},
      {{"--distribution", "triangular"},
       "--distribution: 'triangular' should be uniform or normal"},
      {{"--timer-figures", "best"}, "--timer-figures: 'best' should be maximum or typical"},
      {{"--tempco", "100,200"}, "--tempco: give the temperature range with --temp"},
      {{"--tempco", "100,x", "--temp", "0,70"}, "--tempco: '100,x' should read"},
      {{"--spread=yes"}, "--spread takes no value"},
  };
  for (const Case& c : cases) {
    const CliRun run = Cli(With(circuit, c.more));
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_TRUE(run.out.empty()) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  const CliRun ratio = Cli({"2", "ratio", "--duty", "25", "--spread"});
  EXPECT_EQ(ratio.status, 2);
  EXPECT_NE(ratio.err.find("'ratio' gives no circuit for --tolerance, --spread"),
            std::string::npos);
  // A range the library refuses is a refusal, status 1.
  const CliRun reversed = Cli(With(circuit, {"--temp", "-55,150", "--tempco", "9999"}));
  EXPECT_EQ(reversed.status, 1) << reversed.err;
  EXPECT_NE(reversed.err.find("--spread: "), std::string::npos) << reversed.err;
}

// --svg draws the histogram beside the timing diagram: two pictures in one,
// a bar for every filled bin.
TEST(CliSpread, SvgHistogramBesideTheDiagram) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / "quomira-spread-cli-test.svg";
  const CliRun run = Cli(With(kBoard, {"--samples", "500", "--svg", path.string()}));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("timing diagram and histogram: " + path.string()), std::string::npos);
  std::ifstream file(path);
  const std::string svg(std::istreambuf_iterator<char>(file), {});
  std::filesystem::remove(path);
  size_t roots = 0;
  for (size_t at = svg.find("<svg"); at != std::string::npos; at = svg.find("<svg", at + 1))
    ++roots;
  EXPECT_EQ(roots, 3u);  // the frame, the diagram, the histogram
  EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1340\""),
            std::string::npos);
  EXPECT_NE(svg.find(" x=\"880\" y=\"0\""), std::string::npos);
  EXPECT_NE(svg.find("Batch of 500 boards"), std::string::npos);
  EXPECT_NE(svg.find("Ra 1.8 KΩ · Rb 3.9 KΩ · C 150 nF"), std::string::npos);
  EXPECT_NE(svg.find(">duty<"), std::string::npos);
}

}  // namespace
