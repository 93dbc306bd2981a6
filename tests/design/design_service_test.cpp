#include "design/design_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "calc/number_syntax.h"
#include "design/circuit.h"
#include "design/figure_text.h"
#include "entry/fields.h"

namespace {

FieldNumber Typed(const char* text, int unit = 0) {
  if (!*text) return {};
  const ParsedNumber parsed = ParseNumber(text);
  return parsed.isNumber ? FieldNumber::Typed(parsed.value, unit) : FieldNumber::NotANumber();
}

DesignQuery Query(int mode, const char* target, int unit = 0, const char* duty = "") {
  DesignQuery q;
  q.mode = mode;
  q.target = Typed(target, unit);
  if (*duty) q.duty = Typed(duty);
  return q;
}

bool Has(const std::vector<DesignProblem>& problems, ProblemKind kind, QueryField field) {
  return std::any_of(problems.begin(), problems.end(),
                     [&](const DesignProblem& p) { return p.kind == kind && p.field == field; });
}

// Every problem names the field it concerns, and nothing is searched.
TEST(DesignService, RefusesEachFieldItCannotUse) {
  using P = ProblemKind;
  using F = QueryField;
  struct Case {
    const char* name;
    std::function<void(DesignQuery&)> change;
    ProblemKind kind;
    QueryField field;
  } cases[] = {
      {"mode 5", [](DesignQuery& q) { q.mode = 5; }, P::NotInMode, F::Mode},
      {"no target", [](DesignQuery& q) { q.target = {}; }, P::Empty, F::Target},
      {"target 1k5", [](DesignQuery& q) { q.target = FieldNumber::NotANumber(); }, P::NotANumber,
       F::Target},
      {"target 0 Hz", [](DesignQuery& q) { q.target = Typed("0"); }, P::OutOfRange, F::Target},
      {"target -1 KHz", [](DesignQuery& q) { q.target = Typed("-1", 1); }, P::OutOfRange,
       F::Target},
      {"target 1e39 Hz", [](DesignQuery& q) { q.target = Typed("1e39"); }, P::OutOfRange,
       F::Target},
      {"target in unit 4", [](DesignQuery& q) { q.target = Typed("1", 4); }, P::OutOfRange,
       F::Target},
      {"duty in mode 3",
       [](DesignQuery& q) {
         q.mode = 3;
         q.duty = Typed("50");
       },
       P::NotInMode, F::Duty},
      {"duty x", [](DesignQuery& q) { q.duty = FieldNumber::NotANumber(); }, P::NotANumber,
       F::Duty},
      {"duty 50 in mode 1", [](DesignQuery& q) { q.duty = Typed("50"); }, P::OutOfRange, F::Duty},
      {"0 rows", [](DesignQuery& q) { q.rows = 0; }, P::OutOfRange, F::Rows},
      {"101 rows", [](DesignQuery& q) { q.rows = 101; }, P::OutOfRange, F::Rows},
      {"Ra from 0.5 Ω", [](DesignQuery& q) { q.ra.low = Typed("0.5"); }, P::OutOfRange, F::RaLow},
      {"Rb to 2000 MΩ", [](DesignQuery& q) { q.rb.high = Typed("2000", 2); }, P::OutOfRange,
       F::RbHigh},
      {"C to 2 F", [](DesignQuery& q) { q.c.high = Typed("2000", 3); }, P::OutOfRange, F::CHigh},
      {"C from 1 pF in unit 7", [](DesignQuery& q) { q.c.low = Typed("1", 7); }, P::NotANumber,
       F::CLow},
      {"Ra from 10 k to 1 k",
       [](DesignQuery& q) {
         q.ra = {Typed("10", 1), Typed("1", 1)};
       },
       P::RangeInverted, F::RaLow},
      {"C 1.1–1.2 nF in E6",
       [](DesignQuery& q) {
         q.c = {Typed("1.1", 1), Typed("1.2", 1)};
       },
       P::NoSeriesValue, F::CLow},
      {"resistor tolerance 60 %", [](DesignQuery& q) { q.resistorTolerance = 0.6; }, P::OutOfRange,
       F::ResistorTolerance},
      {"capacitor tolerance -1 %", [](DesignQuery& q) { q.capacitorTolerance = -0.01; },
       P::OutOfRange, F::CapacitorTolerance},
      {"Vcc 0.5 V",
       [](DesignQuery& q) {
         q.asBuilt = DefaultBuildParts();
         q.asBuilt->vcc = 0.5;
       },
       P::OutOfRange, F::Vcc},
      {"ranked as built without parts", [](DesignQuery& q) { q.ranking = Ranking::AsBuilt; },
       P::NeedsAsBuilt, F::AsBuiltParts},
      {"max frequency 0", [](DesignQuery& q) { q.maxFrequency = 0; }, P::OutOfRange,
       F::MaxFrequency},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DesignQuery q = Query(1, "1", 1);
    c.change(q);
    const DesignAnswer a = DesignParts(q);
    EXPECT_TRUE(Has(a.problems, c.kind, c.field));
    EXPECT_EQ(a.problems.size(), 1u);
    EXPECT_TRUE(a.rows.empty());
  }
}

// The problem carries the limit the front ends quote; every problem of a
// query comes at once; mode 3 does not read its Rb range.
TEST(DesignService, ProblemsCarryTheirLimitsAndComeTogether) {
  DesignQuery q = Query(1, "", 0, "50");
  q.rows = Limits().rowsHigh + 1;
  const DesignAnswer a = DesignParts(q);
  ASSERT_EQ(a.problems.size(), 3u);
  EXPECT_TRUE(Has(a.problems, ProblemKind::Empty, QueryField::Target));
  const DesignProblem& duty = a.problems[1];
  EXPECT_EQ(duty.field, QueryField::Duty);
  EXPECT_EQ(duty.allowed.low, 50);
  EXPECT_FALSE(duty.allowed.lowIncluded);
  const DesignProblem& rows = a.problems[2];
  EXPECT_EQ(rows.allowed.low, Limits().rowsLow);
  EXPECT_EQ(rows.allowed.high, Limits().rowsHigh);

  DesignQuery mono = Query(3, "1", 3);
  mono.rb = {FieldNumber::NotANumber(), Typed("-5")};
  EXPECT_TRUE(DesignParts(mono).Ok());
}

// One duty rule per mode, the main window's: the service takes exactly the
// duty ratios its duty field takes, judged on the 32-bit percentage.
TEST(DesignService, DutyRuleIsTheMainWindowsPerMode) {
  struct Case {
    int mode;
    const char* duty;
  } cases[] = {{1, "50"},  {1, "50.0000001"}, {1, "50.5"},  {1, "51"},    {1, "99.99"},
               {1, "100"}, {2, "0"},          {2, "1e-44"}, {2, "0.001"}, {2, "99.999999"},
               {2, "-5"},  {4, "24.99"},      {4, "25"},    {4, "29.9"},  {4, "99"},
               {4, "100"}, {3, "50"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + c.duty);
    const DesignAnswer a = DesignParts(Query(c.mode, "1", 1, c.duty));
    const bool mainWindowTakes = ReadDuty(c.duty, c.mode) != kInvalid;
    EXPECT_EQ(!Has(a.problems, ProblemKind::OutOfRange, QueryField::Duty) &&
                  !Has(a.problems, ProblemKind::NotInMode, QueryField::Duty),
              mainWindowTakes);
    const DutyRule rule = DutyRuleOf(c.mode);
    EXPECT_EQ(rule.accepted.has_value(), c.mode != 3);
    if (rule.accepted && mainWindowTakes) {
      EXPECT_TRUE(rule.accepted->Contains(*a.targetDuty));
    }
  }
  // Mode 4 takes 25 % and advises against less than 30 %: the advice can fire.
  EXPECT_LT(DutyRuleOf(4).accepted->low, DutyRuleOf(4).practicalLow);
}

// The target as the main window's frequency row reads it; mode 3 aims at a
// period in seconds.
TEST(DesignService, ReadsTheTargetAsTheFrequencyRow) {
  struct Case {
    int mode;
    const char* text;
    int unit;
    double target;
  } cases[] = {
      {1, "1.5", 1, 1500},   {2, "0.001", 3, ReadFreq("0.001", 3)},
      {4, "68.7", 0, 68.7f}, {3, "0.0011", 3, 0.0011f},
      {3, "100", 0, 0.01},   {3, "2", 2, 1 / 2e6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + c.text);
    const std::optional<double> t = ReadTarget(c.mode, Typed(c.text, c.unit));
    ASSERT_TRUE(t);
    EXPECT_DOUBLE_EQ(*t, c.target);
    if (c.mode != 3) {
      EXPECT_EQ(*t, ReadFreq(c.text, c.unit));
    }
  }
}

// Each row holds the main window's parts and figures; as-built figures and
// the spread come when asked for.
TEST(DesignService, RowsCarryPartsFiguresAsBuiltAndSpread) {
  DesignQuery q = Query(2, "1", 1, "60");
  q.asBuilt = DefaultBuildParts();
  q.resistorTolerance = 0.01;
  q.capacitorTolerance = 0.05;
  const DesignAnswer a = DesignParts(q);
  ASSERT_TRUE(a.Ok());
  ASSERT_EQ(static_cast<int>(a.rows.size()), Defaults().rows);
  for (const DesignRowFigures& row : a.rows) {
    SCOPED_TRACE(row.rank);
    EXPECT_EQ(row.ra.value, ReadRa(row.ra.text, row.ra.unitIndex));
    EXPECT_EQ(row.c.value, ReadC(row.c.text, row.c.unitIndex));
    const Candidate ideal = Evaluate({2, 1000, 60.0}, row.ra.value, row.rb.value, row.c.value);
    EXPECT_EQ(row.ideal.timing, ideal.timing);
    EXPECT_EQ(row.ideal.dutyError, ideal.dutyError);
    EXPECT_NEAR(row.ideal.high + row.ideal.low, 1 / row.ideal.timing, 1e-6 / row.ideal.timing);
    ASSERT_TRUE(row.asBuilt && row.asBuilt->works);
    const AsBuiltFigures built =
        EvaluateAsBuilt({2, row.ra.value, row.rb.value, row.c.value}, *q.asBuilt);
    EXPECT_NEAR(row.asBuilt->timing, built.frequency, built.frequency * 1e-6);
    EXPECT_NEAR(row.asBuilt->timingError, (row.asBuilt->timing - 1000) / 1000, 1e-12);
    ASSERT_TRUE(row.spread);
    EXPECT_LE(row.spread->timingMin, row.ideal.timing);
    EXPECT_GE(row.spread->timingMax, row.ideal.timing);
  }
}

// Each row's figures as built are the model's for its parts, whether the
// search weighed them already (ranked as built with stored charge) or the
// service works them out, several at once.
TEST(DesignService, RowsAsBuiltAreTheModelsFigures) {
  struct Case {
    int mode;
    const char* target;
    const char* duty;
    const char* timer;
    const char* diode;
    Ranking ranking;
  } cases[] = {
      {2, "1", "60", "NE555", "1N4148", Ranking::AsBuilt},
      {2, "1", "60", "NE555", "1N4148", Ranking::Ideal},
      {2, "10", "10", "NE555", "1N4001", Ranking::AsBuilt},
      {2, "3", "", "TLC555", "1N5817", Ranking::Ideal},
      {4, "1", "40", "NE555", "ideal", Ranking::AsBuilt},
      {3, "1", "", "LMC555", "ideal", Ranking::Ideal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.diode << " " << c.duty);
    DesignQuery q = Query(c.mode, c.target, 1, c.duty);
    std::string error;
    q.asBuilt = BuildParts{5, *FindTimerPart(c.timer), *ParseDiodeText(c.diode, error)};
    q.ranking = c.ranking;
    q.rows = 30;
    const DesignAnswer a = DesignParts(q);
    ASSERT_TRUE(a.Ok());
    ASSERT_FALSE(a.rows.empty());
    const DesignTarget target{c.mode, a.targetTiming, a.targetDuty};
    for (const DesignRowFigures& row : a.rows) {
      SCOPED_TRACE(row.rank);
      const RowFigures alone =
          AsBuiltRowFigures(c.mode, target, row.ra.value, row.rb.value, row.c.value, *q.asBuilt);
      ASSERT_TRUE(row.asBuilt);
      EXPECT_EQ(row.asBuilt->status, alone.status);
      EXPECT_EQ(row.asBuilt->works, alone.works);
      EXPECT_EQ(row.asBuilt->timing, alone.timing);
      EXPECT_EQ(row.asBuilt->duty, alone.duty);
      EXPECT_EQ(row.asBuilt->high, alone.high);
      EXPECT_EQ(row.asBuilt->low, alone.low);
      EXPECT_EQ(row.asBuilt->worst, alone.worst);
    }
  }
}

bool HasRowAdvice(const DesignRowFigures& row, RowAdviceKind kind) {
  return std::any_of(row.advice.begin(), row.advice.end(),
                     [&](const RowAdvice& a) { return a.kind == kind; });
}

// The advice on the target and the best row, each with the numbers a front
// end needs to say what to change.
TEST(DesignService, AdvisesWithKindsAndNumbers) {
  using K = TargetAdviceKind;
  using R = MissReason;
  struct Case {
    const char* name;
    DesignQuery query;
    std::vector<TargetAdviceKind> kinds;
    MissReason reason;
    Interval reach;  // low and high, when the reason has one
  };
  auto range = [](const char* low, const char* high, int unit) {
    return PartRange{Typed(low, unit), Typed(high, unit)};
  };
  DesignQuery duty = Query(1, "1", 1, "50.5");
  duty.ra = duty.rb = range("10", "100", 1);
  DesignQuery slow = Query(2, "1");
  slow.ra = slow.rb = range("1", "100", 1);
  slow.c = range("1", "1000", 1);
  DesignQuery coarse = Query(3, "0.0017", 3);
  coarse.resistors = coarse.capacitors = Series::E3;
  coarse.ra = range("10", "22", 1);
  coarse.c = range("100", "100", 1);
  DesignQuery fast = Query(1, "1.3", 2);
  DesignQuery fastAllowed = fast;
  fastAllowed.maxFrequency = 2e6;
  DesignQuery built = Query(1, "200", 1, "60");
  built.asBuilt = DefaultBuildParts();
  Case cases[] = {
      {"a plain target", Query(1, "1", 1, "60"), {}, R::None, {}},
      {"mode 4 at 27 %", Query(4, "1", 1, "27"), {K::DutyImpractical, K::BestMisses}, R::None, {}},
      {"mode 4 at 30 %", Query(4, "1", 1, "30"), {K::BestMisses}, R::None, {}},
      {"50.5 % with Rb at most 10·Ra", duty, {K::BestMisses}, R::DutyOutOfReach, {52.38, 91.67}},
      {"1 Hz below the ranges", slow, {K::BestMisses}, R::TargetOutOfReach, {7.213, 721348}},
      {"1.7 ms between the steps of E3", coarse, {K::BestMisses}, R::StepsTooCoarse, {}},
      {"1.3 MHz", fast, {K::FrequencyTooHigh}, R::None, {}},
      {"1.3 MHz under a 2 MHz limit", fastAllowed, {}, R::None, {}},
      {"200 kHz on an NE555 ranked ideally", built, {K::BestMisses}, R::RankAsBuilt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DesignAnswer a = DesignParts(c.query);
    ASSERT_TRUE(a.Ok());
    std::vector<TargetAdviceKind> kinds;
    for (const TargetAdvice& advice : a.advice) kinds.push_back(advice.kind);
    EXPECT_EQ(kinds, c.kinds);
    if (kinds.empty() || kinds.back() != K::BestMisses) continue;
    const TargetAdvice& miss = a.advice.back();
    EXPECT_EQ(miss.limit, Limits().missLimit);
    EXPECT_GT(miss.value, miss.limit);
    if (c.reason == R::None) continue;
    EXPECT_EQ(miss.reason, c.reason);
    if (c.reach.high > 0) {
      EXPECT_NEAR(miss.reach.low, c.reach.low, c.reach.low * 1e-3);
      EXPECT_NEAR(miss.reach.high, c.reach.high, c.reach.high * 1e-3);
    }
  }
}

// Row advice: impractical resistors, a miss of the figures as built when
// parts are set or of the ideal ones the table ranks by, and a circuit that
// does not run as built.
TEST(DesignService, AdvisesOnEachRow) {
  DesignQuery q = Query(1, "200", 1, "60");
  q.asBuilt = DefaultBuildParts();
  const DesignAnswer a = DesignParts(q);
  ASSERT_TRUE(a.Ok());
  for (const DesignRowFigures& row : a.rows) {
    SCOPED_TRACE(row.rank);
    const bool low =
        row.ra.value < Limits().practicalOhms.low || row.rb.value < Limits().practicalOhms.low;
    EXPECT_EQ(HasRowAdvice(row, RowAdviceKind::ResistorTooLow), low);
    const bool misses = std::max(std::fabs(row.asBuilt->timingError),
                                 std::fabs(row.asBuilt->dutyError)) > Limits().missLimit ||
                        row.ideal.worst > Limits().missLimit;
    EXPECT_EQ(HasRowAdvice(row, RowAdviceKind::Misses), misses);
  }

  // Mode 4 on a 1 V supply: pin 7 of an NE555 cannot pull the capacitor
  // down to the trigger level.
  q = Query(4, "1", 1, "40");
  q.asBuilt = DefaultBuildParts();
  q.asBuilt->vcc = 1;
  const DesignAnswer stalled = DesignParts(q);
  ASSERT_TRUE(stalled.Ok());
  for (const DesignRowFigures& row : stalled.rows) {
    EXPECT_TRUE(HasRowAdvice(row, RowAdviceKind::AsBuiltStops));
    EXPECT_EQ(HasRowAdvice(row, RowAdviceKind::Misses), row.ideal.worst > Limits().missLimit);
  }
  // Ranked as built, what does not run is no design.
  q.ranking = Ranking::AsBuilt;
  for (const DesignRowFigures& row : DesignParts(q).rows)
    EXPECT_FALSE(HasRowAdvice(row, RowAdviceKind::AsBuiltStops));
  q.ra = q.rb = {Typed("1", 1), Typed("1", 1)};
  q.c = {Typed("1", 2), Typed("1", 2)};
  EXPECT_TRUE(Has(DesignParts(q).problems, ProblemKind::NothingOscillates, QueryField::Target));
}

// Ranked as built, the best row is the best combination of the whole space
// as built (47 k, 30 k, 15 n at 0.31 %), and the rows follow their errors as
// built, a row with resistor advice counting the library's tie margin more.
TEST(DesignService, RanksAsBuiltByTheBestCombination) {
  DesignQuery q = Query(2, "1", 1, "60");
  q.asBuilt = DefaultBuildParts();
  q.ranking = Ranking::AsBuilt;
  const DesignAnswer a = DesignParts(q);
  ASSERT_TRUE(a.Ok());
  const DesignRowFigures& best = a.rows.front();
  EXPECT_EQ(PartText(best.ra, true) + " " + PartText(best.rb, true) + " " + PartText(best.c, false),
            "47 KΩ 30 KΩ 15 nF");
  EXPECT_LT(best.asBuilt->worst, 0.0035);
  auto rank = [](const DesignRowFigures& row) {
    const bool warned = HasRowAdvice(row, RowAdviceKind::ResistorTooLow) ||
                        HasRowAdvice(row, RowAdviceKind::ResistorTooHigh);
    return row.asBuilt->worst + (warned ? Limits().tieMargin : 0);
  };
  for (size_t i = 1; i < a.rows.size(); ++i)
    EXPECT_LE(rank(a.rows[i - 1]), rank(a.rows[i]) + 1e-12);
}

// A ranking as built that could not rule out every combination says so
// (1N4001: its stored charge rivals small capacitors); one that did says
// nothing: 1N4148 at the usual 1 kHz and 60 %, or ideal diodes, which store
// no charge.
TEST(DesignService, SaysWhenTheRankingAsBuiltStoppedAtItsBudget) {
  auto notProven = [](const DesignAnswer& a) {
    return std::count_if(a.advice.begin(), a.advice.end(), [](const TargetAdvice& t) {
      return t.kind == TargetAdviceKind::RankingNotProven;
    });
  };
  DesignQuery q = Query(2, "1", 1, "60");
  q.asBuilt = DefaultBuildParts();
  q.ranking = Ranking::AsBuilt;
  const DesignAnswer proven = DesignParts(q);
  ASSERT_TRUE(proven.Ok());
  EXPECT_EQ(notProven(proven), 0);

  std::string error;
  q.asBuilt->diode = *ParseDiodeText("1N4001", error);
  const DesignAnswer storing = DesignParts(q);
  ASSERT_TRUE(storing.Ok());
  ASSERT_EQ(notProven(storing), 1);
  const auto it = std::find_if(
      storing.advice.begin(), storing.advice.end(),
      [](const TargetAdvice& t) { return t.kind == TargetAdviceKind::RankingNotProven; });
  EXPECT_GT(it->value, 0);  // the combinations weighed with stored charge

  q.asBuilt->diode = DiodePart{};
  q.asBuilt->diode.ideal = true;
  const DesignAnswer ideal = DesignParts(q);
  ASSERT_TRUE(ideal.Ok());
  EXPECT_EQ(notProven(ideal), 0);
}

}  // namespace

// A field's text as a front end with a unit selector reads it: a plain number
// in the selector's unit (the main window's reading, to the bit), a spelling
// in the unit its suffix names, whatever the selector says; a refusal keeps
// the grammar's reason and its respelling.
TEST(FieldText, PlainNumbersFollowTheSelectorAndSpellingsTheirSuffix) {
  struct Case {
    Quantity quantity;
    const char* text;
    int selector;
    bool spelled;
    const char* plain;
    int unit;  // -1: no value
    EntryRefusal refusal;
    const char* respelling;
  } cases[] = {
      {Quantity::Resistance, "4.7", 1, false, "4.7", 1, EntryRefusal::None, ""},
      {Quantity::Resistance, "4k7", 2, true, "4.7", 1, EntryRefusal::None, ""},
      {Quantity::Resistance, "100R", 1, true, "100", 0, EntryRefusal::None, ""},
      {Quantity::Resistance, "2.2M ", 0, true, "2.2", 2, EntryRefusal::None, ""},
      {Quantity::Capacitance, "100n", 0, true, "100", 1, EntryRefusal::None, ""},
      {Quantity::Frequency, "1 kHz", 2, true, "1", 1, EntryRefusal::None, ""},
      {Quantity::Frequency, "0.001s", 0, true, "0.001", 3, EntryRefusal::None, ""},
      {Quantity::Frequency, "1e30", 0, false, "1e30", 0, EntryRefusal::None, ""},
      {Quantity::Frequency, "-5", 1, false, "-5", 1, EntryRefusal::None, ""},
      {Quantity::Duty, "60%", 0, true, "60", 0, EntryRefusal::None, ""},
      {Quantity::Frequency, "abc", 0, false, "", -1, EntryRefusal::NotANumber, ""},
      {Quantity::Frequency, "5mHz", 0, false, "", -1, EntryRefusal::UnitNotOffered, "0.005"},
      {Quantity::Capacitance, "1e-7F", 1, false, "", -1, EntryRefusal::NeedsUnit, "100n"},
      {Quantity::Resistance, "4.7q", 1, false, "", -1, EntryRefusal::UnknownUnit, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const FieldText read = ReadFieldText(c.quantity, c.text, c.selector);
    EXPECT_EQ(read.spelled, c.spelled);
    EXPECT_EQ(read.refusal.refusal, c.refusal);
    EXPECT_EQ(read.refusal.respelling, c.respelling);
    if (c.unit < 0) {
      EXPECT_FALSE(read.number.typed.has_value());
      continue;
    }
    EXPECT_EQ(read.plain, c.plain);
    EXPECT_EQ(read.number.unitIndex, c.unit);
    ASSERT_TRUE(read.number.typed.has_value());
    EXPECT_EQ(*read.number.typed, ParseNumber(c.plain).value);
  }
  // Plain numbers in the selector's unit give the main window's readings.
  for (const char* text : {"4.7", "0.33", "1000", "3.3e2"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ReadField(ReadFieldText(Quantity::Resistance, text, 1).number, 3), ReadRa(text, 1));
  }
  EXPECT_TRUE(ReadFieldText(Quantity::Frequency, "", 0).number.empty);
}

TEST(FieldText, SupplyReadsAsTheCommandLineReadsIt) {
  struct Case {
    const char* text;
    double volts;  // NaN: no voltage
  } cases[] = {{"5", 5},  {"3.3V", 3.3}, {"12 V", 12}, {"500mV", 0.5}, {"5v", 5},
               {"", NAN}, {"V", NAN},    {"abc", NAN}, {"5 A", NAN},   {"1.5.2", NAN}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<double> volts = ReadVolts(c.text);
    if (std::isnan(c.volts))
      EXPECT_FALSE(volts.has_value());
    else
      EXPECT_DOUBLE_EQ(volts.value_or(-1), c.volts);
  }
}
