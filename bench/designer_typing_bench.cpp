// From a key typed into the designer's frequency field to the table filled
// and painted: the typing pause, the search, the model reset and the repaint.
// Also the search and table update alone (Recalculate). Prints medians and
// maxima for a few series choices. Runs on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "design/as_built_search.h"
#include "designer/design_table_model.h"
#include "designer/designer_window.h"

namespace {

struct Timings {
  double median;
  double max;
};

Timings Summary(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], ms.back()};
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  // Rounds of typing "1234" into the cleared field; the first argument sets it.
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  struct Setup {
    const char* name;
    int mode;
    int resistors, capacitors;  // indices into E3 … E96
    const char* duty;
    bool rankAsBuilt = false;
  } setups[] = {
      {"mode 1, E24 × E6 (the defaults), duty 60 %", 1, 3, 1, "60"},
      {"mode 1, E96 × E12, duty 60 %", 1, 5, 2, "60"},
      {"mode 4, E96 × E12, duty 60 %", 4, 5, 2, "60"},
      {"mode 2, E96 × E24, any duty", 2, 5, 3, ""},
      {"mode 1, E24 × E6, duty 60 %, ranked as built (NE555)", 1, 3, 1, "60", true},
      {"mode 4, E96 × E12, duty 60 %, ranked as built (NE555)", 4, 5, 2, "60", true},
      {"mode 2, E24 × E6, duty 60 %, ranked as built (NE555, 1N4148)", 2, 3, 1, "60", true},
      {"mode 1, E96 × E12, duty 60 %, ranked as built (NE555)", 1, 5, 2, "60", true},
  };
  const char* keys = "1234";
  for (const Setup& s : setups) {
    DesignerWindow window(nullptr);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    window.findChild<QComboBox*>("resistorSeries")->setCurrentIndex(s.resistors);
    window.findChild<QComboBox*>("capacitorSeries")->setCurrentIndex(s.capacitors);
    auto* timing = window.findChild<QLineEdit*>("timingEdit");
    auto* duty = window.findChild<QLineEdit*>("dutyEdit");
    window.findChild<QToolButton*>(QString("modeButton%1").arg(s.mode))->click();
    duty->setText(s.duty);
    window.findChild<QCheckBox*>("rankAsBuilt")->setChecked(s.rankAsBuilt);
    timing->setFocus();
    std::vector<double> typed, searched, search, painted;
    for (int round = 0; round < rounds; ++round) {
      timing->clear();
      window.Recalculate();
      for (const char* k = keys; *k; ++k) {
        // Each target as if asked for the first time: the transients an
        // earlier round ran are forgotten (the resistor pairs' bounds, which
        // no target changes, stay as they do while one types).
        ForgetAsBuiltSearches(false);
        QElapsedTimer clock;
        clock.start();
        QTest::keyClick(timing, *k);
        while (window.Pending()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double updated = clock.nsecsElapsed() / 1e6;
        QCoreApplication::processEvents();  // the repaint of the table
        typed.push_back(clock.nsecsElapsed() / 1e6);
        painted.push_back(typed.back() - updated);
        ForgetAsBuiltSearches(false);
        clock.restart();
        window.Recalculate();
        searched.push_back(clock.nsecsElapsed() / 1e6);
        ForgetAsBuiltSearches(false);
        clock.restart();
        const DesignResult result = RunDesign(window.Request());
        search.push_back(clock.nsecsElapsed() / 1e6);
      }
    }
    const Timings t = Summary(typed), r = Summary(searched), f = Summary(search),
                  p = Summary(painted);
    std::printf(
        "%s (%d rows)\n  key → table painted  median %5.1f ms, max %5.1f ms\n"
        "  search + table       median %5.1f ms, max %5.1f ms\n"
        "  search alone         median %5.1f ms, max %5.1f ms\n"
        "  repaint              median %5.1f ms, max %5.1f ms\n",
        s.name, window.Model().rowCount(), t.median, t.max, r.median, r.max, f.median, f.max,
        p.median, p.max);
  }
  return 0;
}
