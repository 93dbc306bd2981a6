#include "cli/cli.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "calc/timing.h"
#include "cli/command_table.h"
#include "cli_run.h"
#include "commands/commands.h"
#include "commands/plain_form.h"
#include "design/design_service.h"
#include "design/figure_text.h"
#include "entry/fields.h"
#include "support/message_recorder.h"

namespace {

using Json = nlohmann::json;

using Command = void (*)(CommandForm&);

// One request put to both front ends: the command line's words, and the same
// fields typed into the window (texts and unit indices) with its button.
struct Request {
  const char* name;
  std::vector<std::string> args;
  int mode;
  std::array<std::string, 5> texts;
  std::array<int, 4> indices;
  Command button;
  const char* expected;  // what the command line prints (standard output or error)
};

const Request kRequests[] = {
    {"mode 1 Hz",
     {"1", "freq", "--ra", "1k", "--rb", "10k", "--c", "0.1u"},
     1,
     {"1", "10", "0.1", "", ""},
     {1, 1, 2, 0},
     Button4Click,
     "f = 687 Hz\nduty = 52.4 %\n"},
    {"mode 1 C",
     {"astable", "c", "--ra", "1K", "--rb", "10kΩ", "--freq", "1kHz"},
     1,
     {"1", "10", "", "1", ""},
     {1, 1, 2, 1},
     Button3Click,
     "C = 68.7 nF\nduty = 52.4 %\n"},
    {"mode 2 Hz",
     {"2", "freq", "--ra", "1000", "--rb", "10k", "--c", "100n"},
     2,
     {"1000", "10", "100", "", ""},
     {0, 1, 1, 0},
     Button4Click,
     "f = 1.312 KHz\nduty = 9.09 %\n"},
    {"mode 3 period",
     {"3", "period", "--ra", "1k", "--c", "0.1u"},
     3,
     {"1", "", "0.1", "", ""},
     {1, 1, 2, 3},
     Button4Click,
     "T = 0.0001099 sec\n"},
    {"mode 3 Ra from 0.001 sec",
     {"monostable", "ra", "--c", "0.1u", "--period", "0.001"},
     3,
     {"", "", "0.1", "0.001", ""},
     {1, 1, 2, 3},
     Button1Click,
     "Ra = 9.1 KΩ\n"},
    {"mode 3 C from 0.001 sec",
     {"3", "c", "--ra", "1k", "--freq", "0.001s"},
     3,
     {"1", "", "", "0.001", ""},
     {1, 1, 2, 3},
     Button3Click,
     "C = 910 nF\n"},
    {"mode 3 C from 1 kHz",
     {"3", "c", "--ra", "1k", "--freq", "1k"},
     3,
     {"1", "", "", "1", ""},
     {1, 1, 2, 1},
     Button3Click,
     "C = 910 nF\n"},
    {"mode 4 Hz",
     {"4", "freq", "--ra", "10k", "--rb", "1k", "--c", "0.1u"},
     4,
     {"10", "1", "0.1", "", ""},
     {1, 1, 2, 0},
     Button4Click,
     "f = 1.296 KHz\nduty = 89.8 %\n"},
    {"mode 4 C",
     {"astable3", "c", "--ra", "10k", "--rb", "1k", "--freq", "1k"},
     4,
     {"10", "1", "", "1", ""},
     {1, 1, 2, 1},
     Button3Click,
     "C = 130 nF\nduty = 89.8 %\n"},
    {"mode 2 Ra, duty from the rounded Ra",
     {"2", "ra", "--c", "0.1u", "--freq", "1k", "--rb", "2k2"},
     2,
     {"", "2.2", "0.1", "1", ""},
     {1, 1, 2, 1},
     Button1Click,
     "Ra = 12.2 KΩ\nduty = 84.7 %\n"},
    {"mode 1 Rb",
     {"1", "rb", "--ra", "1k", "--c", "0.1u", "--freq", "1k"},
     1,
     {"1", "", "0.1", "1", ""},
     {1, 1, 2, 1},
     Button2Click,
     "Rb = 6.71 KΩ\nduty = 53.5 %\n"},
    {"fixed duty 60 % mode 1",
     {"1", "fixed", "--c", "0.1u", "--freq", "1k", "--duty", "60"},
     1,
     {"", "", "0.1", "1", "60"},
     {1, 1, 2, 1},
     Button6Click,
     "Ra = 2.89 KΩ\nRb = 5.77 KΩ\n"},
    {"fixed duty 25 % mode 2",
     {"2", "fixed", "--c", "100nF", "--freq", "1k", "--duty", "25%"},
     2,
     {"", "", "100", "1", "25"},
     {1, 1, 1, 1},
     Button6Click,
     "Ra = 3.61 KΩ\nRb = 10.8 KΩ\n"},
    {"fixed duty 25 % mode 4",
     {"4", "fixed", "--c", "0.1u", "--freq", "1k", "--duty", "25"},
     4,
     {"", "", "0.1", "1", "25"},
     {1, 1, 2, 1},
     Button6Click,
     "Ra = 3.61 KΩ\nRb = 1.8 KΩ\n"},
    {"fixed duty 99 % mode 4",
     {"4", "fixed", "--c", "0.1u", "--freq", "1k", "--duty", "99"},
     4,
     {"", "", "0.1", "1", "99"},
     {1, 1, 2, 1},
     Button6Click,
     "Ra = 14.3 KΩ\nRb = 143 Ω\n"},
    {"ratio mode 1",
     {"1", "ratio", "--duty", "75"},
     1,
     {"", "", "", "", "75"},
     {1, 1, 2, 0},
     Button5Click,
     "RaとRbの比\n\nRa : Rb = 1 : 0.5\nRa : Rb = 2 : 1\n"},
    {"ratio mode 2",
     {"2", "ratio", "--duty", "25"},
     2,
     {"", "", "", "", "25"},
     {1, 1, 2, 0},
     Button5Click,
     "RaとRbの比\n\nRa : Rb = 1 : 3\nRa : Rb = 0.333 : 1\n"},
    // Refused by the command itself: the window's message, on standard error.
    {"negative Ra",
     {"1", "ra", "--c", "0.1u", "--freq", "1k", "--rb", "10k"},
     1,
     {"", "10", "0.1", "1", ""},
     {1, 1, 2, 1},
     Button1Click,
     "Raが負の値になります\n"},
    {"negative Rb",
     {"1", "rb", "--ra", "20k", "--c", "0.1u", "--freq", "1k"},
     1,
     {"20", "", "0.1", "1", ""},
     {1, 1, 2, 1},
     Button2Click,
     "Rbが負の値になります\n"},
    {"mode 4 Rb half of Ra",
     {"4", "freq", "--ra", "10k", "--rb", "5k", "--c", "0.1u"},
     4,
     {"10", "5", "0.1", "", ""},
     {1, 1, 2, 0},
     Button4Click,
     "抵抗RbがRaの1/2以上だと発振しません\n"},
    {"zero Ra",
     {"1", "freq", "--ra", "0k", "--rb", "10k", "--c", "0.1u"},
     1,
     {"0", "10", "0.1", "", ""},
     {1, 1, 2, 0},
     Button4Click,
     "Raが適切ではありません\n"},
    {"duty out of mode 1's range",
     {"1", "fixed", "--c", "0.1u", "--freq", "1k", "--duty", "50"},
     1,
     {"", "", "0.1", "1", "50"},
     {1, 1, 2, 1},
     Button6Click,
     "デューティー比が適切ではありません\n51から99の間で入力してください\n"},
    {"frequency beyond 32 bits",
     {"1", "freq", "--ra", "1", "--rb", "1", "--c", "1e-30p"},
     1,
     {"1", "1", "1e-30", "", ""},
     {0, 0, 0, 0},
     Button4Click,
     "計算できませんでした\n結果が大きすぎます\n"},
};

void PrintTo(const Request& request, std::ostream* os) { *os << request.name; }

const char* kUnits[4][4] = {{"Ω", "KΩ", "MΩ", ""},
                            {"Ω", "KΩ", "MΩ", ""},
                            {"pF", "nF", "μF", "mF"},
                            {"Hz", "KHz", "MHz", "sec"}};

// What the window shows after the button: every field whose text changed,
// in the command line's words, or the messages of its dialogs.
std::string WindowAnswer(const Request& r, int& status) {
  PlainForm form;
  form.mode = r.mode;
  form.texts = r.texts;
  form.indices = r.indices;
  const PlainForm before = form;
  MessageRecorder dialogs;
  r.button(form);
  status = 0;
  std::string answer;
  for (const MessageRequest& shown : dialogs.calls()) {
    std::string text;
    for (size_t i = 0; i < shown.text.size(); ++i)
      if (shown.text.compare(i, 2, "\r\n") == 0)
        text += '\n', ++i;
      else
        text += shown.text[i];
    answer += text + "\n";
    if (shown.type == TMsgDlgType::mtError) status = 1;
  }
  const char* labels[] = {"Ra", "Rb", "C", "f", "duty"};
  for (int f = 0; f < 5; ++f) {
    if (form.texts[f] == before.texts[f] || form.texts[f].empty()) continue;
    const bool period = f == 3 && form.indices[3] == 3;
    answer += std::string(period ? "T" : labels[f]) + " = " + form.texts[f] + " " +
              (f == 4 ? "%" : kUnits[f][form.indices[f]]) + "\n";
  }
  return answer;
}

class SameAsTheWindow : public testing::TestWithParam<Request> {};

TEST_P(SameAsTheWindow, PrintsWhatTheWindowWrites) {
  const Request& r = GetParam();
  int windowStatus = 0;
  const std::string window = WindowAnswer(r, windowStatus);
  const CliRun cli = Cli(r.args);
  EXPECT_EQ(window, r.expected);
  EXPECT_EQ(cli.status, windowStatus);
  if (windowStatus != 0) {
    EXPECT_EQ(cli.err, window);
    EXPECT_EQ(cli.out, "");
    return;
  }
  EXPECT_EQ(cli.err, "");
  // The window's fields first; then an astable circuit's times.
  ASSERT_EQ(cli.out.substr(0, window.size()), window);
  const std::string rest = cli.out.substr(window.size());
  if (r.mode == 3 || r.button == Button5Click)
    EXPECT_EQ(rest, "");
  else
    EXPECT_EQ(rest.rfind("t_high = ", 0), 0u) << rest;
}

INSTANTIATE_TEST_SUITE_P(Requests, SameAsTheWindow, testing::ValuesIn(kRequests),
                         [](const testing::TestParamInfo<Request>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

TEST(Cli, JsonCarriesTextUnitIndexAndValue) {
  const Json hz = CliJson({"1", "freq", "--ra", "1k", "--rb", "10k", "--c", "0.1u"});
  EXPECT_EQ(hz["mode"], 1);
  EXPECT_EQ(hz["command"], "freq");
  EXPECT_EQ(hz["results"]["freq"],
            Json::parse(R"({"text":"687","unit":"Hz","index":0,"value":687})"));
  EXPECT_EQ(hz["results"]["duty"], Json::parse(R"({"text":"52.4","unit":"%","value":52.4})"));

  const Json c = CliJson({"1", "c", "--ra", "1k", "--rb", "10k", "--freq", "1k"});
  EXPECT_EQ(c["results"]["c"],
            Json::parse(R"({"text":"68.7","unit":"nF","index":1,"value":6.87e-08})"));

  const Json period = CliJson({"3", "freq", "--ra", "1k", "--c", "0.1u"});
  EXPECT_EQ(period["results"]["period"],
            Json::parse(R"({"text":"0.0001099","unit":"sec","index":3,"value":0.0001099})"));
  EXPECT_FALSE(period.contains("timing"));  // a pulse, not a cycle

  const Json ratio = CliJson({"2", "ratio", "--duty", "25"});
  EXPECT_EQ(ratio["rb_over_ra"], "3");
  EXPECT_EQ(ratio["ra_over_rb"], "0.333");
}

// The high time, the low time and the period of the circuit in the fields,
// against the window's own frequency and duty ratio for the same parts.
TEST(Cli, AstableTimesAgreeWithTheWindowsFigures) {
  struct Case {
    int mode;
    const char* ra;
    const char* rb;
    const char* c;
    float raOhms, rbOhms, farads;
  } cases[] = {{1, "1k", "10k", "0.1u", 1e3f, 1e4f, 1e-7f},
               {2, "4k7", "2k2", "10n", 4.7e3f, 2.2e3f, 1e-8f},
               {4, "10k", "1k", "0.1u", 1e4f, 1e3f, 1e-7f},
               {4, "10k", "4.9k", "0.1u", 1e4f, 4.9e3f, 1e-7f}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.mode) + " " + k.ra + " " + k.rb + " " + k.c);
    const Json run =
        CliJson({std::to_string(k.mode), "freq", "--ra", k.ra, "--rb", k.rb, "--c", k.c});
    const Json& t = run["timing"];
    const double high = t["t_high"], low = t["t_low"], period = t["period"];
    EXPECT_NEAR(high + low, period, period * 1e-12);
    const Result<float> f = SolveFrequency(k.mode, k.raOhms, k.rbOhms, k.farads);
    const Result<double> duty = DutyPercent(k.mode, k.raOhms, k.rbOhms);
    ASSERT_TRUE(f.ok() && duty.ok());
    EXPECT_NEAR(1 / period, f.value, f.value * 1e-6);
    EXPECT_NEAR(high / period * 100, duty.value, 1e-6);
  }
  const CliRun text = Cli({"1", "freq", "--ra", "1k", "--rb", "10k", "--c", "0.1u"});
  EXPECT_EQ(text.out,
            "f = 687 Hz\nduty = 52.4 %\nt_high = 762.5 μs\nt_low = 693.1 μs\nperiod = 1.456 ms\n");
}

// Every outcome answers in JSON with --json, on standard output, with the
// exit status unchanged and in the object; the message also goes to
// standard error.
TEST(Cli, JsonForEveryOutcome) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* error;  // part of the error; "" for none
  } cases[] = {
      {{}, 2, "give a mode and a command"},
      {{"1", "frq"}, 2, "unknown command 'frq'"},
      {{"1", "freq", "--ra"}, 2, "--ra needs a value"},
      {{"design", "1", "--freq", "1k", "--top", "0"}, 2, "--top"},
      {{"1", "rb", "--ra", "20k", "--c", "0.1u", "--freq", "1k"}, 1, "Rbが負の値になります"},
      {{"design", "4", "--freq", "1k", "--ra-max", "100", "--rb-min", "1k"},
       1,
       "no combination of these parts oscillates"},
      {{"1", "freq", "--ra", "1k", "--rb", "1k", "--c", "1u", "--svg", "/nonexistent/dir/x.svg"},
       1,
       "cannot write /nonexistent/dir/x.svg"},
      {{"--version"}, 0, ""},
      {{"--help"}, 0, ""},
      {{"design", "1", "--freq", "1k", "--duty", "60", "--top", "1"}, 0, ""},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    std::vector<std::string> args = c.args;
    args.push_back("--json");
    const CliRun run = Cli(args);
    EXPECT_EQ(run.status, c.status);
    const Json json = Json::parse(run.out);
    ASSERT_TRUE(json.is_object());
    if (*c.error) {
      EXPECT_EQ(json["status"], c.status);
      EXPECT_NE(json["error"].get<std::string>().find(c.error), std::string::npos) << json;
      EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    } else {
      EXPECT_FALSE(json.contains("error"));
      EXPECT_EQ(run.err, "");
    }
  }
  const Json refused = CliJson({"1", "rb", "--ra", "20k", "--c", "0.1u", "--freq", "1k"});
  EXPECT_EQ(refused,
            Json::parse(R"({"mode":1,"command":"rb","error":"Rbが負の値になります","status":1})"));
}

// Bytes that are no UTF-8, in any word of the command line, still give one
// well-formed JSON object (nlohmann's parser refuses any other): each shows
// as U+FFFD where the answer repeats it.
TEST(Cli, JsonStaysUtf8WhateverTheBytes) {
  struct Case {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"1", "freq", "--ra", "\xFF\xFE", "--rb", "10k", "--c", "100n"}, 2},
      {{"1", "freq", "--ra", "1k", "--rb", "10k", "--c", "100n", "--svg", "/nonexistent/\xC3"}, 1},
      {{"\xC0\xAF", "freq"}, 2},
      {{"1", "freq", "--r\xE9", "1k"}, 2},
      {{"2", "freq", "--ra", "1k", "--rb", "10k", "--c", "100n", "--diode", "1N\xED\xA0\x80"}, 2},
      {{"design", "1", "--freq", "1k", "--series", "E\xF8"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    int status = 0;
    const Json json = CliJson(c.args, &status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(json["status"], c.status);
    EXPECT_NE(json["error"].get<std::string>().find("\uFFFD"), std::string::npos) << json;
  }
}

// Designs whose target or answer is poor say so, as text on standard error
// and as a JSON field; a good design has no warning.
TEST(Cli, DesignWarnings) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> kinds;
  } cases[] = {
      {{"design", "1", "--freq", "1k", "--duty", "60"}, {}},
      {{"design", "4", "--freq", "1k", "--duty", "27"}, {"duty_impractical", "poor_match"}},
      {{"design", "1", "--freq", "1e-9"}, {"poor_match"}},
      {{"design", "1", "--freq", "0.0001", "--c-max", "1u", "--ra-max", "100M", "--rb-max", "100M"},
       {"poor_match", "resistor_too_high", "resistor_too_high"}},
      {{"design", "1", "--freq", "100M"},
       {"frequency_too_high", "resistor_too_low", "resistor_too_low"}},
      {{"design", "1", "--freq", "100M", "--max-freq", "200M", "--ra-min", "1k", "--rb-min", "1k"},
       {"poor_match"}},
      {{"design", "3", "--period", "0.0000001"}, {"frequency_too_high", "resistor_too_low"}},
      {{"design", "1", "--freq", "1k", "--vcc", "3.3", "--timer", "NE555"}, {"supply_range"}},
      {{"design", "1", "--freq", "1k", "--vcc", "3.3", "--timer", "LMC555"}, {}},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    int status = -1;
    const Json json = CliJson(c.args, &status);
    EXPECT_EQ(status, 0);
    std::vector<std::string> kinds;
    for (const Json& w : json["warnings"]) kinds.push_back(w["kind"]);
    EXPECT_EQ(kinds, c.kinds);
    const CliRun text = Cli(c.args);
    size_t lines = 0;
    for (size_t at = text.err.find("warning: "); at != std::string::npos;
         at = text.err.find("warning: ", at + 1))
      ++lines;
    EXPECT_EQ(lines, c.kinds.size()) << text.err;
  }
}

// A warning names the limit it crosses and why the best design misses: the
// library's numbers, not the target's.
TEST(Cli, DesignWarningsNameTheLimitAndTheReason) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"design", "1", "--freq", "100M", "--top", "1"},
       "this frequency lies above " + ShownText(ResultKind::Frequency, Limits().maxFrequency)},
      {{"design", "1", "--freq", "100M", "--top", "1", "--max-freq", "50M"},
       "this frequency lies above 50 MHz"},
      {{"design", "1", "--freq", "100M", "--top", "1"},
       "Ra = 100 Ω of the best design lies below about " +
           ShownText(ResultKind::Resistance, Limits().practicalOhms.low)},
      {{"design", "4", "--freq", "1k", "--duty", "27", "--top", "1"},
       "the best design misses the target by 29.6 %: these resistor ranges give duty ratios "
       "from 35 %"},
      {{"design", "1", "--freq", "0.0001", "--c-max", "1u", "--top", "1"}, "these ranges reach "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const CliRun run = Cli(c.args);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

// The ranges the command line takes are the design library's, in its refusals
// and in the help alike.
TEST(Cli, LimitsAreTheLibrarys) {
  const DesignLimits& limits = Limits();
  const std::string rows = std::to_string(limits.rowsHigh);
  const CliRun top =
      Cli({"design", "1", "--freq", "1k", "--top", std::to_string(limits.rowsHigh + 1)});
  EXPECT_EQ(top.status, 2);
  EXPECT_NE(top.err.find("from 1 to " + rows), std::string::npos) << top.err;
  EXPECT_EQ(Cli({"design", "1", "--freq", "1k", "--top", rows}).status, 0);

  const std::vector<std::string> circuit{"1", "freq", "--ra", "1k", "--rb", "1k", "--c", "1u"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> args = circuit;
    args.insert(args.end(), more.begin(), more.end());
    return Cli(args);
  };
  const std::string highest = NumberText(limits.vcc.high);
  EXPECT_EQ(with({"--vcc", highest}).status, 0);
  const CliRun vcc = with({"--vcc", NumberText(limits.vcc.high * 1.5)});
  EXPECT_EQ(vcc.status, 2);
  EXPECT_NE(vcc.err.find("lies outside " + NumberText(limits.vcc.low) + " V … " + highest + " V"),
            std::string::npos)
      << vcc.err;
  const std::string most = NumberText(limits.tolerance.high * 100) + "%";
  EXPECT_EQ(with({"--tolerance", most}).status, 0);
  EXPECT_EQ(with({"--tolerance", NumberText(limits.tolerance.high * 150) + "%"}).status, 2);

  // The help as one line of words, whatever its wrapping.
  std::string help;
  for (char c : Cli({"--help"}).out)
    if (!std::isspace(static_cast<unsigned char>(c)) || (!help.empty() && help.back() != ' '))
      help += std::isspace(static_cast<unsigned char>(c)) ? ' ' : c;
  for (const std::string& figure :
       {"default " + ShownText(ResultKind::Frequency, limits.maxFrequency),
        ShownText(ResultKind::Resistance, limits.ohms.high),
        "more than " + NumberText(limits.missLimit * 100) + " %"})
    EXPECT_NE(help.find(figure), std::string::npos) << figure;
}

// The standard values around a computed part, with the figures the window
// gives for the circuit built with each.
TEST(Cli, NearestStandardParts) {
  const Json fixed =
      CliJson({"4", "fixed", "--c", "100n", "--freq", "1k", "--duty", "25", "--nearest", "E24"});
  const Json& nearest = fixed["nearest"];
  EXPECT_EQ(nearest["series"], "E24");
  ASSERT_EQ(nearest["ra"].size(), 2u);  // Ra 3.61 KΩ lies between 3.6 and 3.9 KΩ
  EXPECT_EQ(nearest["ra"][0]["text"], "3.6");
  EXPECT_EQ(nearest["ra"][0]["side"], "below");
  EXPECT_TRUE(nearest["ra"][0]["freq"].is_null());  // 2·1.8 KΩ is not below 3.6 KΩ
  EXPECT_EQ(nearest["ra"][1]["text"], "3.9");
  ASSERT_EQ(nearest["rb"].size(), 1u);  // Rb 1.8 KΩ is an E24 value
  EXPECT_EQ(nearest["rb"][0]["side"], "equal");

  // The figures are those of the frequency command on the same parts.
  const float f = SolveFrequency(4, ReadRa("3.9", 1), ReadRb("1.8", 1), ReadC("100", 1)).value;
  EXPECT_EQ(nearest["ra"][1]["freq"].get<float>(), f);

  const CliRun c = Cli({"3", "c", "--ra", "10k", "--period", "0.01", "--nearest", "E12"});
  EXPECT_EQ(c.status, 0);
  EXPECT_NE(c.out.find("nearest E12 values:\n  C  820 nF  below  T = "), std::string::npos)
      << c.out;
  EXPECT_NE(c.out.find("C  1 μF    above  T = 0.01099 sec"), std::string::npos) << c.out;
  EXPECT_EQ(Cli({"1", "freq", "--ra", "1k", "--rb", "1k", "--c", "1u", "--nearest", "E24"}).status,
            2);
  EXPECT_EQ(Cli({"1", "ra", "--rb", "1k", "--c", "1u", "--freq", "1", "--nearest", "E7"}).status,
            2);
}

// The help is made from the table of commands and options: every command and
// option appears in it, in GNU style for help2man.
TEST(Cli, HelpListsEveryCommandAndOption) {
  const CliRun help = Cli({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: quomira-cli ", 0), 0u);
  for (const CommandRow& c : Commands())
    EXPECT_NE(help.out.find("\n  " + std::string(c.name) + " "), std::string::npos) << c.name;
  for (const OptionRow& o : Options())
    EXPECT_NE(help.out.find("      --" + std::string(o.name) + " "), std::string::npos) << o.name;
  EXPECT_NE(help.out.find("  -h, --help "), std::string::npos);
  EXPECT_NE(help.out.find("      --version "), std::string::npos);
  // An option the table gives one scope is refused in the other.
  EXPECT_EQ(Cli({"design", "1", "--freq", "1k", "--nearest", "E24"}).status, 2);
  EXPECT_EQ(Cli({"1", "freq", "--ra", "1k", "--rb", "1k", "--c", "1u", "--top", "3"}).status, 2);
}

// Command lines that cannot be run: status 2 and a message naming the
// argument at fault; nothing on standard output.
TEST(Cli, UsageErrorsNameTheArgument) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{}, "Usage: quomira-cli MODE COMMAND"},
      {{"5", "freq"}, "unknown mode '5'"},
      {{"1", "hz"}, "unknown command 'hz'"},
      {{"1"}, "give a mode and a command"},
      {{"1", "freq", "extra"}, "unexpected word 'extra'"},
      {{"4", "ra", "--c", "1u"}, "mode 4 (astable3) has no 'ra'"},
      {{"4", "ratio", "--duty", "60"}, "mode 4 (astable3) has no 'ratio'"},
      {{"3", "fixed"}, "mode 3 (monostable) has no Rb and no duty ratio, so no 'fixed'"},
      {{"3", "rb"}, "so no 'rb'"},
      {{"1", "period", "--ra", "1k"}, "mode 1 (astable) computes a frequency: use 'freq'"},
      {{"3", "freq", "--ra", "1k", "--rb", "1k", "--c", "1u"},
       "--rb: mode 3 (monostable) has no Rb"},
      {{"1", "freq", "--ra", "1k", "--c", "0.1u"}, "'freq' in mode 1 (astable) needs --rb"},
      {{"1", "fixed", "--duty", "60"}, "needs --c and --freq (or --period)"},
      {{"1", "freq", "--ra", "1k", "--rb", "1k", "--c", "1u", "--duty", "60"},
       "--duty is not read by 'freq' (it reads --ra, --c and --rb)"},
      {{"1", "c", "--ra", "1k", "--rb", "1k", "--freq", "1k", "--period", "1"},
       "give --freq or --period, not both"},
      {{"1", "freq", "--ra", "1k", "--rb", "1k", "--c", "1e-7"}, "--c: '1e-7' needs a unit"},
      {{"1", "freq", "--ra", "fast"}, "--ra: 'fast' is not a number"},
      {{"1", "freq", "--ra"}, "--ra needs a value"},
      {{"1", "freq", "--ra", "1k", "--ra=2k"}, "--ra is given twice"},
      {{"1", "freq", "--speed", "3"}, "unknown option --speed for 'freq'"},
      {{"2", "ratio", "--duty", "25", "--svg", "x.svg"}, "'ratio' gives no circuit"},
      {{"1", "freq", "--ra", "1k", "--rb", "1k", "--c", "1u", "--tolerance", "1%;5%"},
       "--tolerance: '1%;5%' should read R%,C%"},
      {{"design"}, "give the mode to design for"},
      {{"design", "1"}, "'design' needs --freq"},
      {{"design", "3", "--freq", "1k", "--duty", "50"}, "--duty: mode 3 (monostable) has no duty"},
      {{"design", "1", "--freq", "1k", "--duty", "40"},
       "--duty: mode 1 (astable) reaches duty ratios above 50 %"},
      {{"design", "4", "--freq", "1k", "--duty", "20"},
       "--duty: mode 4 (astable3) reaches duty ratios from 25 % and below 100 % only"},
      {{"design", "1", "--freq", "-1k"}, "--freq: the target must be a positive number"},
      {{"design", "1", "--freq", "1k", "--series", "E7"}, "--series: unknown series 'E7'"},
      {{"design", "1", "--freq", "1k", "--top", "0"}, "--top: '0' should be a whole number"},
      {{"design", "1", "--freq", "1k", "--ra-min", "2G"}, "--ra-min: '2G' cannot be entered"},
      {{"design", "1", "--freq", "1k", "--c-max", "2000m"}, "--c-max: '2000m' lies outside"},
      {{"design", "1", "--freq", "1k", "--ra-min", "1M", "--ra-max", "1k"}, "Ra: the lower bound"},
      {{"design", "1", "--freq", "1k", "--c-min", "101p", "--c-max", "140p", "--caps", "E3"},
       "C: no E3 value lies in the range"},
      {{"design", "3", "--period", "1ms"}, "--period: '1ms' cannot be entered"},
      {{"design", "3", "--period", "0.01", "--rb-max", "1M"}, "mode 3 (monostable) has no Rb"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    const CliRun run = Cli(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

// Over the tolerances, the spread of the circuit now in the fields; a mode-4
// circuit whose corners cross 2·Rb = Ra has no lower bound.
TEST(Cli, ToleranceSpread) {
  const CliRun astable =
      Cli({"1", "freq", "--ra", "4k7", "--rb", "10k", "--c", "100n", "--tolerance", "1%,10%"});
  EXPECT_EQ(astable.out,
            "f = 584.1 Hz\nduty = 59.5 %\nt_high = 1.019 ms\nt_low = 693.1 μs\nperiod = 1.712 ms\n"
            "tolerance ±1 % (R), ±10 % (C), 8 corners:\n"
            "  f: 525.7 Hz … 655.5 Hz  (-9.99 % … +12.2 %)\n"
            "  duty: 59.4 % … 59.7 %\n");
  const CliRun mayStop =
      Cli({"4", "freq", "--ra", "10k", "--rb", "4.9k", "--c", "0.1u", "--tolerance", "5%,10%"});
  EXPECT_EQ(mayStop.status, 0);
  EXPECT_EQ(mayStop.out,
            "f = 472.8 Hz\nduty = 32.8 %\nt_high = 693.1 μs\nt_low = 1.422 ms\nperiod = 2.115 ms\n"
            "tolerance ±5 % (R), ±10 % (C), 8 corners:\n"
            "  2 of the 8 corners do not oscillate (2·Rb reaches Ra): the circuit may stop\n"
            "  f: up to 706.5 Hz  (up to +49.4 %)\n"
            "  duty: up to 46.3 %\n");
  const Json json =
      CliJson({"4", "freq", "--ra", "10k", "--rb", "4.9k", "--c", "0.1u", "--tolerance", "5%,10%"});
  const Json& spread = json["tolerance"];
  EXPECT_EQ(spread["failing"], 2);
  EXPECT_TRUE(spread["freq_min"].is_null());
  EXPECT_TRUE(spread["duty_min"].is_null());
  EXPECT_FLOAT_EQ(spread["freq_max"].get<float>(), 706.45874f);
}

TEST(Cli, HelpAndVersion) {
  const CliRun help = Cli({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("quomira-cli 1 freq --ra 1k --rb 10k --c 0.1u"), std::string::npos);
  EXPECT_EQ(Cli({"1", "freq", "-h"}).status, 0);
  EXPECT_EQ(Cli({"--version"}).out, "quomira-cli 1.0.0.0\n");
}

class CliFiles : public testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        std::filesystem::temp_directory_path() /
        ("quomira-cli-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  static std::string Read(const std::filesystem::path& path) {
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }

  std::filesystem::path dir_;
};

TEST_F(CliFiles, SvgOfAFrequencyResult) {
  const std::string path = (dir_ / "timing.svg").string();
  const CliRun run = Cli({"1", "freq", "--ra", "1k", "--rb", "10k", "--c", "0.1u", "--svg", path});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "f = 687 Hz\nduty = 52.4 %\nt_high = 762.5 μs\nt_low = 693.1 μs\nperiod = 1.456 ms\n"
            "timing diagram: " +
                path + "\n");
  const std::string svg = Read(path);
  EXPECT_NE(svg.find("Ra 1 KΩ · Rb 10 KΩ · C 0.1 μF"), std::string::npos);
  EXPECT_NE(svg.find("f = 687 Hz · duty = 52.4 %"), std::string::npos);
  EXPECT_NE(svg.find("tH = 762.5 μs"), std::string::npos);
}

TEST_F(CliFiles, SvgThatCannotBeWritten) {
  const std::string path = (dir_ / "missing" / "timing.svg").string();
  const CliRun run = Cli({"1", "freq", "--ra", "1k", "--rb", "10k", "--c", "0.1u", "--svg", path});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("cannot write " + path), std::string::npos);
}

// A diagram that cannot be written whole leaves the file as it was: a
// diagram there before keeps every byte (and its permissions), a new one is
// not left half-written, and no temporary file stays behind. The file-size
// limit stands in for a full disk.
TEST_F(CliFiles, SvgWrittenWholeOrNotAtAll) {
  struct Case {
    const char* name;
    const char* before;  // nullptr: no file there
    rlim_t limit;
    int status;
  } cases[] = {
      {"kept.svg", "<svg>an earlier diagram</svg>\n", 1000, 1},
      {"new.svg", nullptr, 1000, 1},
      {"replaced.svg", "<svg>an earlier diagram</svg>\n", RLIM_INFINITY, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path path = dir_ / c.name;
    if (c.before) {
      std::ofstream(path) << c.before;
      std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_write |
                                             std::filesystem::perms::group_read);
    }
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = std::min(c.limit, saved.rlim_max);
    setrlimit(RLIMIT_FSIZE, &limited);
    const CliRun run =
        Cli({"1", "freq", "--ra", "1k", "--rb", "10k", "--c", "0.1u", "--svg", path.string()});
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.status == 0) {
      EXPECT_NE(Read(path).find("</svg>"), std::string::npos);
      EXPECT_EQ(std::filesystem::status(path).permissions(),
                std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                    std::filesystem::perms::group_read);
    } else if (c.before) {
      EXPECT_NE(run.err.find("cannot write " + path.string()), std::string::npos) << run.err;
      EXPECT_EQ(Read(path), c.before);
    } else {
      EXPECT_FALSE(std::filesystem::exists(path));
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
      EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
  }
}

TEST_F(CliFiles, DesignWithToleranceAndSvg) {
  const std::string path = (dir_ / "design.svg").string();
  const CliRun run = Cli({"design", "1", "--freq", "1k", "--duty", "60", "--top", "2",
                          "--tolerance", "1%,10%", "--svg", path});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "mode 1 (astable): f = 1 KHz, duty = 60 %\n"
            "Ra E24 10 Ω … 10 MΩ, Rb E24 10 Ω … 10 MΩ, C E6 100 pF … 1 mF\n"
            "\n"
            "#  Ra      Rb      C       f          duty    t_high    t_low     period    f error   "
            "duty error\n"
            "1  1.8 KΩ  3.9 KΩ  150 nF  1.002 KHz  59.4 %  592.6 μs  405.5 μs  998.1 μs  +0.187 %  "
            "-1.04 %\n"
            "2  8.2 KΩ  18 KΩ   33 nF   989.1 Hz   59.3 %  599.3 μs  411.7 μs  1.011 ms  -1.09 %   "
            "-1.21 %\n"
            "\n"
            "#1 tolerance ±1 % (R), ±10 % (C), 8 corners:\n"
            "  f: 901.8 Hz … 1.124 KHz  (-9.99 % … +12.2 %)\n"
            "  duty: 59.2 % … 59.5 %\n"
            "timing diagram of #1: " +
                path + "\n");
  EXPECT_NE(Read(path).find("Ra 1.8 KΩ · Rb 3.9 KΩ · C 150 nF"), std::string::npos);
}

// The design's figures are the window's: the Hz command on the designed
// parts prints the same frequency and duty ratio.
TEST(Cli, DesignAgreesWithTheFrequencyCommand) {
  const Json design = CliJson({"design", "2", "--freq", "2.5k", "--duty", "30", "--series", "E96",
                               "--caps", "E12", "--top", "1"});
  ASSERT_EQ(design["results"].size(), 1u);
  const Json& best = design["results"][0];
  auto part = [&](const char* key) {
    return best[key]["text"].get<std::string>() + best[key]["unit"].get<std::string>();
  };
  const Json hz = CliJson({"2", "freq", "--ra", part("ra"), "--rb", part("rb"), "--c", part("c")});
  EXPECT_EQ(hz["results"]["freq"]["text"], best["freq"]["text"]);
  EXPECT_EQ(hz["results"]["freq"]["unit"], best["freq"]["unit"]);
  EXPECT_EQ(hz["results"]["duty"]["text"], best["duty"]["text"]);
  EXPECT_DOUBLE_EQ(hz["timing"]["period"].get<double>(), best["period"].get<double>());
}

// A --top list is strictly ordered by what it shows: the worse error, then
// the other one.
TEST(Cli, DesignListsAreSorted) {
  for (const char* mode : {"1", "2", "4"}) {
    const Json design = CliJson({"design", mode, "--freq", "1k", "--duty", "60", "--top", "40"});
    const Json& results = design["results"];
    ASSERT_EQ(results.size(), 40u);
    for (size_t i = 1; i < results.size(); ++i) {
      const double before = results[i - 1]["worst_error"], now = results[i]["worst_error"];
      EXPECT_LE(before, now) << mode << " #" << i;
    }
  }
}

}  // namespace
