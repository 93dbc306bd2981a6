#include "designer/designer_window.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "calc/presentation.h"
#include "design/value_syntax.h"
#include "designer/csv_export.h"
#include "designer/design_table_model.h"
#include "designer/designer_accessibility.h"
#include "designer/designer_settings.h"
#include "designer/main_window_link.h"
#include "designer/part_notes.h"
#include "designer/spread_view.h"
#include "designer/target_meaning.h"
#include "designer/timing_diagram.h"
#include "designer/wheel_guard.h"
#include "platform/canvas.h"
#include "schematics/schematics.h"

namespace {

// Keystrokes closer together than this are one change: the search runs
// once the typing pauses.
constexpr int kTypingPauseMs = 15;
// After a search that took longer than kSlowSearchMs (ranking as built
// with slow diodes runs up to half a second) the next waits for a pause
// as long as it took, up to kLongestPauseMs, so that a number typed at a
// person's pace is searched once, not at every key.
constexpr qint64 kSlowSearchMs = 100;
constexpr qint64 kLongestPauseMs = 400;

// Ranking as built with diodes that store charge: transients of a
// millisecond or more each, so the search runs on a thread of its own and
// the window keeps answering.
bool SearchesAway(const DesignRequest& request) {
  return request.mode == 2 && request.rankAsBuilt && PartsOf(request).diode.StoresCharge();
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The four schematics as the main window draws them, without its frame,
// enlarged by whole pixels on a high-density screen so the lines stay crisp.
std::array<QPixmap, 4> SchematicPixmaps(qreal ratio) {
  constexpr int kWidth = 137, kHeight = 153;
  std::array<QImage, 4> images;
  std::array<std::unique_ptr<TCanvas>, 4> canvases;
  std::array<Picture, 4> pictures;
  for (size_t i = 0; i < 4; ++i) {
    images[i] = QImage(kWidth, kHeight, QImage::Format_RGB32);
    images[i].fill(Qt::white);
    canvases[i] = std::make_unique<TCanvas>(&images[i]);
    pictures[i] = {canvases[i].get(), kWidth, kHeight};
  }
  DrawSchematics(pictures);
  canvases[0]->Pen.Color = clBtnFace();
  DrawFrame(*canvases[0], kWidth, kHeight);
  const int scale = std::max(1, static_cast<int>(std::ceil(ratio - 0.01)));
  std::array<QPixmap, 4> pixmaps;
  for (size_t i = 0; i < 4; ++i) {
    QPixmap pixmap = QPixmap::fromImage(images[i].scaled(
        kWidth * scale, kHeight * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    pixmap.setDevicePixelRatio(scale);
    pixmaps[i] = pixmap;
  }
  return pixmaps;
}

QComboBox* UnitList(const QStringList& units, int index, const QString& purpose) {
  auto* box = new QComboBox;
  box->addItems(units);
  box->setCurrentIndex(index);
  box->setAccessibleName(purpose);
  return box;
}

// A number field takes every character: what the design library cannot read
// is marked and named in the status line, never dropped while typing.
QLineEdit* NumberField(const QString& text, const QString& name) {
  auto* edit = new QLineEdit(text);
  edit->setAccessibleName(name);
  edit->setMaximumWidth(90);
  return edit;
}

// A field the search refused: a tinted background (the layout stays as it
// is) and the reason where a screen reader and the tooltip find it.
void MarkRefused(QLineEdit* edit, const QString& why) {
  const bool refused = !why.isEmpty();
  if (edit->property("refused").toBool() == refused && edit->accessibleDescription() == why) return;
  if (!edit->property("usualTip").isValid()) edit->setProperty("usualTip", edit->toolTip());
  edit->setProperty("refused", refused);
  if (refused) {
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, QColor(0xff, 0xdc, 0xdc));
    edit->setPalette(palette);
  } else {
    // An empty palette inherits the window's again.
    edit->setPalette(QPalette());
  }
  edit->setToolTip(refused ? why : edit->property("usualTip").toString());
  edit->setAccessibleDescription(why);
}

// Built when the window is, not at program start.
QStringList Ohms() { return {QStringLiteral("Ω"), QStringLiteral("KΩ"), QStringLiteral("MΩ")}; }
QStringList Farads() {
  return {QStringLiteral("pF"), QStringLiteral("nF"), QStringLiteral("μF"), QStringLiteral("mF")};
}

}  // namespace

DesignerWindow::DesignerWindow(MainWindowLink* link, QWidget* parent, int mode)
    : QWidget(parent, Qt::Window), link_(link), model_(std::make_unique<DesignTableModel>()) {
  designer_accessibility::InstallRoles();
  setObjectName(QStringLiteral("DesignerWindow"));
  setWindowTitle(QStringLiteral("標準部品で設計"));
  setAttribute(Qt::WA_DeleteOnClose);

  pause_ = new QTimer(this);
  pause_->setSingleShot(true);
  pause_->setTimerType(Qt::PreciseTimer);
  pause_->setInterval(kTypingPauseMs);
  connect(pause_, &QTimer::timeout, this, &DesignerWindow::Search);

  // The inputs scroll on a short screen; the table, the diagram and the
  // buttons stay in view.
  auto* inputs = new QWidget;
  inputs_ = inputs;
  BuildInputs(inputs);
  GuardWheel(inputs);
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("inputScroll"));
  scroll->setWidget(inputs);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setMinimumWidth(inputs->sizeHint().width() +
                          scroll->verticalScrollBar()->sizeHint().width());
  scroll->setMinimumHeight(200);
  QWidget* results = BuildResults();
  auto* splitter = new QSplitter(Qt::Horizontal);
  splitter->addWidget(scroll);
  splitter->addWidget(results);
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  splitter->setChildrenCollapsible(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(splitter);

  Seed(mode);
  // Inputs remembered from the last session may ask for a slow ranking:
  // the window opens at once and the answer follows.
  Search();
  resize(DefaultSize());
  // The target is what one types first.
  timing_->setFocus();
}

DesignerWindow::~DesignerWindow() {
  // A search still running finishes first (its answer, posted to this
  // window, goes with it).
  if (searcher_.joinable()) searcher_.join();
  // Closing the main window takes the designer with it, without a close.
  if (!saved_) {
    designer_settings::SaveInputs(*this, mode_);
    designer_settings::SaveGeometry(*this);
  }
  // The views go before the model they show.
  table_->setModel(nullptr);
  // A field losing the focus while the children are destroyed would still
  // report its editing finished to this half-destroyed window.
  for (QLineEdit* edit : findChildren<QLineEdit*>()) edit->disconnect(this);
}

QSize DesignerWindow::DefaultSize() const {
  // Room for the table's columns, and for the inputs without scrolling
  // where the screen is tall enough.
  const int margins = layout()->contentsMargins().top() + layout()->contentsMargins().bottom();
  return QSize(1320, std::max(800, inputs_->sizeHint().height() + margins))
      .expandedTo(minimumSizeHint());
}

void DesignerWindow::keyPressEvent(QKeyEvent* event) {
  // Escape reaches the window only when no control took it: an open list
  // closes itself and stops the key there.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void DesignerWindow::closeEvent(QCloseEvent* event) {
  designer_settings::SaveInputs(*this, mode_);
  designer_settings::SaveGeometry(*this);
  saved_ = true;
  QWidget::closeEvent(event);
}

void DesignerWindow::ChooseMode(int mode) {
  if (mode < 1 || mode > 4) return;
  modeButtons_[static_cast<size_t>(mode - 1)]->setChecked(true);
  ModeChanged(mode);
}

void DesignerWindow::BuildInputs(QWidget* panel) {
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);

  // The circuit: the four schematics of the main window, one to choose.
  auto* circuit = new QGroupBox(QStringLiteral("回路"));
  auto* grid = new QGridLayout(circuit);
  modes_ = new QButtonGroup(this);
  const std::array<QPixmap, 4> pictures = SchematicPixmaps(devicePixelRatioF());
  for (int i = 0; i < 4; ++i) {
    auto* button = new QToolButton;
    designer_accessibility::MarkAsChoice(button);  // before anything asks its role
    button->setObjectName(QStringLiteral("modeButton%1").arg(i + 1));
    button->setCheckable(true);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIcon(QIcon(pictures[static_cast<size_t>(i)]));
    button->setIconSize(QSize(137, 153));
    const QString caption = QString::fromUtf8(ModeOf(i + 1).caption);
    button->setText(caption);
    button->setAccessibleName(caption);
    button->setAccessibleDescription(QStringLiteral("回路図"));
    button->setFocusPolicy(Qt::StrongFocus);
    modes_->addButton(button, i + 1);
    modeButtons_[static_cast<size_t>(i)] = button;
    grid->addWidget(button, i / 2, i % 2);
  }
  modes_->setExclusive(true);
  connect(modes_, &QButtonGroup::idClicked, this, &DesignerWindow::ModeChanged);
  column->addWidget(circuit);

  // The target.
  auto* target = new QGroupBox(QStringLiteral("目標"));
  auto* targetGrid = new QGridLayout(target);
  timingLabel_ = new QLabel(QStringLiteral("周波数："));
  timing_ = NumberField(QString(), QStringLiteral("周波数"));
  timing_->setObjectName(QStringLiteral("timingEdit"));
  timingUnit_ = UnitList(
      {QStringLiteral("Hz"), QStringLiteral("KHz"), QStringLiteral("MHz"), QStringLiteral("sec")},
      0, QStringLiteral("周波数の単位"));
  timingUnit_->setObjectName(QStringLiteral("timingUnit"));
  timingUnit_->setToolTip(QStringLiteral("sec は 1 周期の長さ（単安定動作ではパルス幅）"));
  timingLabel_->setBuddy(timing_);
  auto* dutyLabel = new QLabel(QStringLiteral("デューティー比："));
  duty_ = NumberField(QString(), QStringLiteral("デューティー比(%)"));
  duty_->setObjectName(QStringLiteral("dutyEdit"));
  duty_->setPlaceholderText(QStringLiteral("指定なし"));
  duty_->setToolTip(QStringLiteral("空欄ならデューティー比を問わずに探します"));
  dutyLabel->setBuddy(duty_);
  targetGrid->addWidget(timingLabel_, 0, 0, Qt::AlignRight);
  targetGrid->addWidget(timing_, 0, 1);
  targetGrid->addWidget(timingUnit_, 0, 2);
  targetGrid->addWidget(dutyLabel, 1, 0, Qt::AlignRight);
  targetGrid->addWidget(duty_, 1, 1);
  targetGrid->addWidget(new QLabel(QStringLiteral("%")), 1, 2);
  targetGrid->setColumnStretch(3, 1);
  column->addWidget(target);

  // The parts to choose from.
  auto* parts = new QGroupBox(QStringLiteral("部品"));
  auto* partsGrid = new QGridLayout(parts);
  QStringList series;
  for (const char* name : kSeriesNames) series << QString::fromUtf8(name);
  resistorSeries_ = UnitList(series, 3, QStringLiteral("抵抗の系列"));
  resistorSeries_->setObjectName(QStringLiteral("resistorSeries"));
  capacitorSeries_ = UnitList(series, 1, QStringLiteral("コンデンサの系列"));
  capacitorSeries_->setObjectName(QStringLiteral("capacitorSeries"));
  auto* seriesRow = new QHBoxLayout;
  auto* resistorLabel = new QLabel(QStringLiteral("抵抗："));
  resistorLabel->setBuddy(resistorSeries_);
  auto* capacitorLabel = new QLabel(QStringLiteral("コンデンサ："));
  capacitorLabel->setBuddy(capacitorSeries_);
  seriesRow->addWidget(resistorLabel);
  seriesRow->addWidget(resistorSeries_);
  seriesRow->addSpacing(12);
  seriesRow->addWidget(capacitorLabel);
  seriesRow->addWidget(capacitorSeries_);
  seriesRow->addStretch(1);
  partsGrid->addLayout(seriesRow, 0, 0, 1, 6);
  const DesignRequest defaults;
  auto range = [&](int line, const char* name, const FieldValue& min, const FieldValue& max,
                   const QStringList& units, RangeRow& row) {
    const QString n = QString::fromUtf8(name);
    auto* label = new QLabel(n + QStringLiteral("："));
    row.minText = NumberField(Q(min.text), n + QStringLiteral("の下限"));
    row.minUnit = UnitList(units, min.unitIndex, n + QStringLiteral(" 下限の単位"));
    row.maxText = NumberField(Q(max.text), n + QStringLiteral("の上限"));
    row.maxUnit = UnitList(units, max.unitIndex, n + QStringLiteral(" 上限の単位"));
    row.minText->setObjectName(n + QStringLiteral("MinEdit"));
    row.maxText->setObjectName(n + QStringLiteral("MaxEdit"));
    row.minUnit->setObjectName(n + QStringLiteral("MinUnit"));
    row.maxUnit->setObjectName(n + QStringLiteral("MaxUnit"));
    label->setBuddy(row.minText);
    partsGrid->addWidget(label, line, 0, Qt::AlignRight);
    partsGrid->addWidget(row.minText, line, 1);
    partsGrid->addWidget(row.minUnit, line, 2);
    partsGrid->addWidget(new QLabel(QStringLiteral("〜")), line, 3);
    partsGrid->addWidget(row.maxText, line, 4);
    partsGrid->addWidget(row.maxUnit, line, 5);
  };
  range(1, "Ra", defaults.raMin, defaults.raMax, Ohms(), ra_);
  range(2, "Rb", defaults.rbMin, defaults.rbMax, Ohms(), rb_);
  range(3, "C", defaults.cMin, defaults.cMax, Farads(), c_);
  column->addWidget(parts);

  // How many rows, and the tolerances for the spread of the selected row.
  auto* shown = new QGroupBox(QStringLiteral("表示"));
  auto* shownGrid = new QGridLayout(shown);
  rows_ = new QSpinBox;
  rows_->setObjectName(QStringLiteral("rowsSpin"));
  rows_->setRange(Limits().rowsLow, Limits().rowsHigh);
  rows_->setValue(defaults.rows);
  rows_->setAccessibleName(QStringLiteral("表示する行数"));
  rows_->setToolTip(QStringLiteral("%1〜%2 件").arg(Limits().rowsLow).arg(Limits().rowsHigh));
  auto* rowsLabel = new QLabel(QStringLiteral("行数："));
  rowsLabel->setBuddy(rows_);
  auto tolerance = [](const char* name, double value, const QString& spoken) {
    auto* box = new QDoubleSpinBox;
    box->setObjectName(QString::fromUtf8(name));
    box->setRange(Limits().tolerance.low * 100, Limits().tolerance.high * 100);
    box->setDecimals(1);
    box->setSingleStep(0.5);
    box->setValue(value);
    box->setSuffix(QStringLiteral(" %"));
    box->setAccessibleName(spoken);
    box->setToolTip(QStringLiteral("%1〜%2 %")
                        .arg(Q(NumberText(Limits().tolerance.low * 100)),
                             Q(NumberText(Limits().tolerance.high * 100))));
    return box;
  };
  resistorTolerance_ = tolerance("resistorTolerance", Defaults().resistorTolerance * 100,
                                 QStringLiteral("抵抗の許容差"));
  capacitorTolerance_ = tolerance("capacitorTolerance", Defaults().capacitorTolerance * 100,
                                  QStringLiteral("コンデンサの許容差"));
  auto* toleranceLabel = new QLabel(QStringLiteral("許容差 R："));
  toleranceLabel->setBuddy(resistorTolerance_);
  auto* capacitorToleranceLabel = new QLabel(QStringLiteral("許容差 C："));
  capacitorToleranceLabel->setBuddy(capacitorTolerance_);
  shownGrid->addWidget(rowsLabel, 0, 0, Qt::AlignRight);
  shownGrid->addWidget(rows_, 0, 1);
  shownGrid->addWidget(toleranceLabel, 1, 0, Qt::AlignRight);
  shownGrid->addWidget(resistorTolerance_, 1, 1);
  shownGrid->addWidget(capacitorToleranceLabel, 2, 0, Qt::AlignRight);
  shownGrid->addWidget(capacitorTolerance_, 2, 1);
  shownGrid->setColumnStretch(2, 1);

  // The circuit as built.
  auto* built = new QGroupBox(QStringLiteral("実回路"));
  auto* builtGrid = new QGridLayout(built);
  // The supply as the command line takes it ("5", "3.3V", "12 V"), within
  // the library's range; the chosen timer's datasheet range is advice.
  vcc_ = NumberField(Q(NumberText(defaults.vcc)), QStringLiteral("電源電圧"));
  vcc_->setObjectName(QStringLiteral("vccEdit"));
  vcc_->setToolTip(QStringLiteral("%1〜%2 V（5、3.3V、12 V のように）")
                       .arg(Q(NumberText(Limits().vcc.low)), Q(NumberText(Limits().vcc.high))));
  auto partList = [](const std::vector<std::string>& names, int index, const QString& spoken) {
    QStringList items;
    for (const std::string& name : names)
      items << (name == "ideal" ? QStringLiteral("理想") : Q(name));
    return UnitList(items, index, spoken);
  };
  timer_ = partList(TimerNames(), defaults.timer, QStringLiteral("タイマー"));
  timer_->setObjectName(QStringLiteral("timerList"));
  diode_ = partList(DiodeNames(), defaults.diode, QStringLiteral("ダイオード"));
  diode_->setObjectName(QStringLiteral("diodeList"));
  auto* vccLabel = new QLabel(QStringLiteral("電源電圧："));
  vccLabel->setBuddy(vcc_);
  auto* timerLabel = new QLabel(QStringLiteral("タイマー："));
  timerLabel->setBuddy(timer_);
  auto* diodeLabel = new QLabel(QStringLiteral("ダイオード："));
  diodeLabel->setBuddy(diode_);
  builtGrid->addWidget(vccLabel, 0, 0, Qt::AlignRight);
  // As narrow as the spin box it replaced, so the column keeps its width.
  vcc_->setMaximumWidth(vcc_->fontMetrics().horizontalAdvance(QStringLiteral("88.88 V")) + 16);
  auto* vccRow = new QHBoxLayout;
  vccRow->addWidget(vcc_);
  vccRow->addWidget(new QLabel(QStringLiteral("V")));
  vccRow->addStretch(1);
  builtGrid->addLayout(vccRow, 0, 1);
  builtGrid->addWidget(timerLabel, 1, 0, Qt::AlignRight);
  builtGrid->addWidget(timer_, 1, 1);
  builtGrid->addWidget(diodeLabel, 2, 0, Qt::AlignRight);
  builtGrid->addWidget(diode_, 2, 1);
  rankAsBuilt_ = new QCheckBox(QStringLiteral("実回路の値で順位付け(&R)"));
  rankAsBuilt_->setObjectName(QStringLiteral("rankAsBuilt"));
  rankAsBuilt_->setToolTip(QStringLiteral(
      "理想の回路（メイン画面の計算）ではなく、実回路の周波数とデューティー比で順位を付けます。"
      "実回路のずれを見込んだ目標で探した候補の中から選びます"));
  builtGrid->addWidget(rankAsBuilt_, 3, 0, 1, 3);
  builtGrid->setColumnStretch(2, 1);
  // Each part's list says where its figures come from.
  auto sources = [this] {
    timer_->setToolTip(TimerNote(timer_->currentIndex()));
    diode_->setToolTip(DiodeNote(diode_->currentIndex()));
  };
  sources();
  connect(timer_, &QComboBox::currentIndexChanged, this, sources);
  connect(diode_, &QComboBox::currentIndexChanged, this, sources);
  auto* lastRow = new QHBoxLayout;
  lastRow->addWidget(shown);
  lastRow->addWidget(built);
  column->addLayout(lastRow);
  batchInputs_ = new BatchInputsBox;
  column->addWidget(batchInputs_);
  column->addStretch(1);

  // The unit lists have no label of their own that says what they set.
  for (QComboBox* box :
       {timingUnit_, ra_.minUnit, ra_.maxUnit, rb_.minUnit, rb_.maxUnit, c_.minUnit, c_.maxUnit})
    designer_accessibility::NameList(box, box->accessibleName());

  // Every change of an input runs the search once the typing pauses.
  for (QLineEdit* edit :
       {timing_, duty_, ra_.minText, ra_.maxText, rb_.minText, rb_.maxText, c_.minText, c_.maxText})
    connect(edit, &QLineEdit::textChanged, this, &DesignerWindow::Schedule);
  for (QComboBox* box : {timingUnit_, resistorSeries_, capacitorSeries_, ra_.minUnit, ra_.maxUnit,
                         rb_.minUnit, rb_.maxUnit, c_.minUnit, c_.maxUnit, timer_, diode_})
    connect(box, &QComboBox::currentIndexChanged, this, &DesignerWindow::Schedule);
  connect(rows_, &QSpinBox::valueChanged, this, &DesignerWindow::Schedule);
  connect(vcc_, &QLineEdit::textChanged, this, &DesignerWindow::Schedule);
  // A spelling with a unit becomes the number and its unit once typed.
  const std::pair<QLineEdit*, std::pair<QComboBox*, Quantity>> spelt[] = {
      {timing_, {timingUnit_, Quantity::Frequency}},
      {duty_, {nullptr, Quantity::Duty}},
      {ra_.minText, {ra_.minUnit, Quantity::Resistance}},
      {ra_.maxText, {ra_.maxUnit, Quantity::Resistance}},
      {rb_.minText, {rb_.minUnit, Quantity::Resistance}},
      {rb_.maxText, {rb_.maxUnit, Quantity::Resistance}},
      {c_.minText, {c_.minUnit, Quantity::Capacitance}},
      {c_.maxText, {c_.maxUnit, Quantity::Capacitance}}};
  for (const auto& [edit, unit] : spelt)
    connect(edit, &QLineEdit::editingFinished, this,
            [this, edit = edit, box = unit.first, quantity = unit.second] {
              SettleSpelling(edit, box, quantity);
            });
  connect(rankAsBuilt_, &QCheckBox::toggled, this, &DesignerWindow::Schedule);
  // A period typed in mode 3 is no longer the one converted from a frequency.
  connect(timing_, &QLineEdit::textEdited, this, [this] { convertedFrom_.reset(); });
  connect(timingUnit_, &QComboBox::activated, this, [this] { convertedFrom_.reset(); });
  for (QDoubleSpinBox* box : {resistorTolerance_, capacitorTolerance_})
    connect(box, &QDoubleSpinBox::valueChanged, this, &DesignerWindow::UpdateSpread);
}

QWidget* DesignerWindow::BuildResults() {
  auto* panel = new QWidget;
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);

  sorted_ = new DesignSortModel(this);
  sorted_->setSourceModel(model_.get());
  table_ = new QTableView;
  table_->setObjectName(QStringLiteral("resultTable"));
  table_->setAccessibleName(QStringLiteral("設計の候補"));
  table_->setModel(sorted_);
  table_->setSortingEnabled(true);
  table_->sortByColumn(DesignTableModel::Rank, Qt::AscendingOrder);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setAlternatingRowColors(true);
  table_->setWordWrap(false);
  table_->setTabKeyNavigation(false);
  table_->verticalHeader()->hide();
  QHeaderView* header = table_->horizontalHeader();
  header->setStretchLastSection(true);
  header->setSectionResizeMode(QHeaderView::Interactive);
  SizeColumns();
  connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &DesignerWindow::SelectionChanged);
  // Ctrl+C on the table copies all of it, as shown.
  auto* copy = new QShortcut(QKeySequence::Copy, table_);
  copy->setContext(Qt::WidgetShortcut);
  connect(copy, &QShortcut::activated, this, &DesignerWindow::CopyTable);
  // Enter on a row sends it, as the button does.
  connect(table_, &QTableView::activated, this, [this] { SendToMainWindow(); });

  status_ = new QLabel;
  status_->setObjectName(QStringLiteral("statusLabel"));
  // Long advice wraps instead of widening the window past the screen.
  status_->setWordWrap(true);
  // Named by its text, which a screen reader is told of when it changes.
  status_->setAccessibleDescription(QStringLiteral("検索の状態"));

  diagram_ = new TimingDiagramView;
  diagram_->setObjectName(QStringLiteral("timingDiagram"));
  spread_ = new QLabel;
  spread_->setObjectName(QStringLiteral("spreadLabel"));
  spread_->setWordWrap(true);
  spread_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  spread_->setAccessibleDescription(QStringLiteral("許容差によるばらつき"));

  toMain_ = new QPushButton(QStringLiteral("メイン画面へ(&M)"));
  toMain_->setObjectName(QStringLiteral("toMainButton"));
  toMain_->setToolTip(QStringLiteral("選んだ部品をメイン画面の欄に書き込み、回路を選びます"));
  connect(toMain_, &QPushButton::clicked, this, &DesignerWindow::SendToMainWindow);
  auto* copyButton = new QPushButton(QStringLiteral("表をコピー(&C)"));
  copyButton->setObjectName(QStringLiteral("copyButton"));
  connect(copyButton, &QPushButton::clicked, this, &DesignerWindow::CopyTable);
  auto* csvButton = new QPushButton(QStringLiteral("CSVに保存(&S)…"));
  csvButton->setObjectName(QStringLiteral("csvButton"));
  connect(csvButton, &QPushButton::clicked, this, &DesignerWindow::ExportCsv);
  auto* closeButton = new QPushButton(QStringLiteral("閉じる"));
  connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(toMain_);
  buttons->addStretch(1);
  buttons->addWidget(copyButton);
  buttons->addWidget(csvButton);
  buttons->addWidget(closeButton);

  auto* lower = new QWidget;
  auto* lowerColumn = new QVBoxLayout(lower);
  lowerColumn->setContentsMargins(0, 0, 0, 0);
  batch_ = new SpreadView(batchInputs_);
  auto* pictures = new QHBoxLayout;
  pictures->addWidget(diagram_, 4);
  pictures->addWidget(batch_, 5);
  lowerColumn->addLayout(pictures, 1);
  lowerColumn->addWidget(spread_);
  auto* split = new QSplitter(Qt::Vertical);
  auto* upper = new QWidget;
  auto* upperColumn = new QVBoxLayout(upper);
  upperColumn->setContentsMargins(0, 0, 0, 0);
  upperColumn->addWidget(table_, 1);
  upperColumn->addWidget(status_);
  split->addWidget(upper);
  split->addWidget(lower);
  split->setChildrenCollapsible(false);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
  column->addWidget(split, 1);
  column->addLayout(buttons);
  return panel;
}

// Columns as wide as their widest likely text in the current circuit (a
// pulse width in seconds is longer than a frequency), set when the circuit
// changes: measuring every cell on each keystroke would cost more than the
// search. The warnings get room for a typical one and whatever is left.
void DesignerWindow::SizeColumns() {
  if (sizedFor_ == mode_) return;
  sizedFor_ = mode_;
  const bool period = mode_ == 3;
  const QFontMetrics metrics = table_->fontMetrics();
  const int padding = 16;
  const char* timing = period ? "0.0088888 sec" : "8.888 KHz";
  const char* widest[] = {"888 ",
                          "888 KΩ",
                          "888 KΩ",
                          "888 nF",
                          timing,
                          "+0.0888 %",
                          "88.8 %",
                          "+0.0888 %",
                          timing,
                          "+0.0888 %",
                          "88.8 %",
                          "+0.0888 %",
                          "Rbが10 MΩ超（入力電流で時間がずれる）"};
  static_assert(std::size(widest) == DesignTableModel::ColumnCount);
  QHeaderView* header = table_->horizontalHeader();
  for (int column = 0; column < DesignTableModel::ColumnCount; ++column) {
    int width = metrics.horizontalAdvance(QString::fromUtf8(widest[column]));
    const QString heading = model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    for (const QString& line : heading.split(QLatin1Char('\n')))
      width = std::max(width, metrics.horizontalAdvance(line));
    header->resizeSection(column, width + padding);
  }
}

// The inputs of the last session, then what the main window shows: its
// circuit (or the schematic the designer was opened from), and its frequency
// (period) and duty ratio where they read. A saved target of the other kind
// is converted, so it keeps its meaning in the circuit now chosen.
void DesignerWindow::Seed(int requestedMode) {
  const std::optional<int> savedMode = designer_settings::RestoreInputs(*this);
  MainWindowState state;
  if (link_) state = ReadMainWindow(*link_);
  mode_ = state.mode < 1 || state.mode > 4 ? 1 : state.mode;
  if (!link_ && savedMode) mode_ = *savedMode;
  if (requestedMode >= 1 && requestedMode <= 4) mode_ = requestedMode;
  modeButtons_[static_cast<size_t>(mode_ - 1)]->setChecked(true);
  if (state.timing) {
    SetTarget(*state.timing);
  } else if (!savedMode) {
    timingUnit_->setCurrentIndex(mode_ == 3 ? 3 : 0);
  }
  // A figure of the other kind (the main window's frequency when opened
  // from the monostable schematic, a period saved in mode 3) is converted.
  SetTarget(mode_ == 3 ? TargetAsPeriod(Target()) : TargetAsFrequency(Target()));
  if (state.duty) duty_->setText(Q(*state.duty));
  ShowMode();
  pause_->stop();
}

FieldValue DesignerWindow::Target() const {
  return {timing_->text().toStdString(), timingUnit_->currentIndex()};
}

void DesignerWindow::SetTarget(const FieldValue& target) {
  timing_->setText(Q(target.text));
  timingUnit_->setCurrentIndex(target.unitIndex);
}

// What the circuit has: no Rb and no duty ratio in mode 3, where the row
// holds the pulse width; steering diodes only in mode 2.
void DesignerWindow::ShowMode() {
  const bool astable = mode_ != 3;
  duty_->setEnabled(astable);
  for (QWidget* w : {static_cast<QWidget*>(rb_.minText), static_cast<QWidget*>(rb_.minUnit),
                     static_cast<QWidget*>(rb_.maxText), static_cast<QWidget*>(rb_.maxUnit)})
    w->setEnabled(astable);
  diode_->setEnabled(mode_ == 2);
  timingLabel_->setText(astable ? QStringLiteral("周波数：") : QStringLiteral("パルス幅："));
  timing_->setAccessibleName(astable ? QStringLiteral("周波数") : QStringLiteral("パルス幅"));
  designer_accessibility::NameList(
      timingUnit_, astable ? QStringLiteral("周波数の単位") : QStringLiteral("パルス幅の単位"));
}

int DesignerWindow::CurrentMode() const { return mode_; }

void DesignerWindow::ModeChanged(int mode) {
  if (mode == mode_) return;
  const bool wasPeriod = mode_ == 3;
  mode_ = mode;
  const bool period = mode == 3;
  // Crossing into or out of the monostable circuit turns the row between a
  // frequency and a pulse width; the number keeps its meaning (1000 Hz is
  // 0.001 sec). Back again untouched, the figure returns as it was typed.
  if (wasPeriod != period) {
    const FieldValue now = Target();
    if (period) {
      const FieldValue converted = TargetAsPeriod(now);
      convertedFrom_ = std::make_pair(now, converted);
      SetTarget(converted);
    } else if (convertedFrom_ && convertedFrom_->second.text == now.text &&
               convertedFrom_->second.unitIndex == now.unitIndex) {
      SetTarget(convertedFrom_->first);
      convertedFrom_.reset();
    } else {
      SetTarget(TargetAsFrequency(now));
      convertedFrom_.reset();
    }
  }
  ShowMode();
  Schedule();
}

DesignRequest DesignerWindow::Request() const {
  DesignRequest r;
  r.mode = mode_;
  r.timing = Target();
  if (mode_ != 3) r.duty = duty_->text().toStdString();
  r.resistorSeries = resistorSeries_->currentIndex();
  r.capacitorSeries = capacitorSeries_->currentIndex();
  auto field = [](QLineEdit* edit, QComboBox* unit) {
    return FieldValue{edit->text().toStdString(), unit->currentIndex()};
  };
  r.raMin = field(ra_.minText, ra_.minUnit);
  r.raMax = field(ra_.maxText, ra_.maxUnit);
  r.rbMin = field(rb_.minText, rb_.minUnit);
  r.rbMax = field(rb_.maxText, rb_.maxUnit);
  r.cMin = field(c_.minText, c_.minUnit);
  r.cMax = field(c_.maxText, c_.maxUnit);
  r.rows = rows_->value();
  // An unreadable supply is one the service refuses, with its range.
  r.vcc = ReadVolts(vcc_->text().toStdString()).value_or(std::nan(""));
  r.timer = timer_->currentIndex();
  r.diode = diode_->currentIndex();
  r.rankAsBuilt = rankAsBuilt_->isChecked();
  return r;
}

// "4k7" becomes 4.7 with KΩ once the field is left: the suffix named the
// unit, and the selector shows it from now on. Text the library cannot read
// stays as typed, marked.
void DesignerWindow::SettleSpelling(QLineEdit* edit, QComboBox* unit, Quantity quantity) {
  const FieldText read =
      ReadFieldText(quantity, edit->text().toStdString(), unit ? unit->currentIndex() : 0);
  if (!read.spelled) return;
  edit->setText(Q(read.plain));
  if (unit) unit->setCurrentIndex(read.number.unitIndex);
}

// Each field the search refused is marked with the reason; the status line
// says the first.
void DesignerWindow::MarkFields(const DesignResult& result) {
  const std::pair<QueryField, QLineEdit*> fields[] = {
      {QueryField::Target, timing_},    {QueryField::Duty, duty_},
      {QueryField::RaLow, ra_.minText}, {QueryField::RaHigh, ra_.maxText},
      {QueryField::RbLow, rb_.minText}, {QueryField::RbHigh, rb_.maxText},
      {QueryField::CLow, c_.minText},   {QueryField::CHigh, c_.maxText},
      {QueryField::Vcc, vcc_}};
  for (const auto& [field, edit] : fields) {
    QString why;
    for (size_t i = 0; i < result.problems.size() && why.isEmpty(); ++i)
      if (result.problems[i].field == field && result.problems[i].kind != ProblemKind::Empty)
        why = Q(result.problemTexts[i]);
    MarkRefused(edit, why);
  }
}

void DesignerWindow::Schedule() { pause_->start(); }

bool DesignerWindow::Pending() const {
  return pause_->isActive() || searching_ || waiting_.has_value();
}

void DesignerWindow::Recalculate() {
  pause_->stop();
  // An answer still on its way is for inputs older than these.
  ++asked_;
  waiting_.reset();
  // Kept as they are asked for, not only at closing: a session that ends
  // the program without closing its windows loses nothing.
  designer_settings::SaveInputs(*this, mode_);
  const DesignRequest request = Request();
  QElapsedTimer took;
  took.start();
  DesignResult result = RunDesign(request);
  Show(std::move(result), request, took.elapsed());
}

void DesignerWindow::Search() {
  const DesignRequest request = Request();
  if (!SearchesAway(request)) {
    Recalculate();
    return;
  }
  designer_settings::SaveInputs(*this, mode_);
  ++asked_;
  if (searching_)
    waiting_ = request;  // asked when the search running now ends
  else
    SearchAway(request);
  searchStatus_ = QStringLiteral("計算中…");
  ShowStatus();
}

void DesignerWindow::SearchAway(const DesignRequest& request) {
  searching_ = true;
  if (searcher_.joinable()) searcher_.join();
  searcher_ = std::thread([this, request, id = asked_] {
    QElapsedTimer took;
    took.start();
    DesignResult result = RunDesign(request);
    const qint64 elapsed = took.elapsed();
    QMetaObject::invokeMethod(
        this,
        [this, result = std::move(result), request, id, elapsed]() mutable {
          Found(std::move(result), request, id, elapsed);
        },
        Qt::QueuedConnection);
  });
}

void DesignerWindow::Found(DesignResult result, const DesignRequest& request, int id, qint64 took) {
  searching_ = false;
  if (waiting_) {
    const DesignRequest next = *waiting_;
    waiting_.reset();
    SearchAway(next);
  }
  // Only the answer to the inputs as they stand is shown.
  if (id == asked_) Show(std::move(result), request, took);
}

void DesignerWindow::Show(DesignResult result, const DesignRequest& request, qint64 took) {
  shown_ = request;
  pause_->setInterval(
      static_cast<int>(took > kSlowSearchMs ? std::min(took, kLongestPauseMs) : kTypingPauseMs));
  QString status = result.problem.empty()
                       ? QStringLiteral("%1 件").arg(static_cast<int>(result.rows.size()))
                       : Q(result.problem);
  for (const std::string& note : result.notes) status += QStringLiteral("　") + Q(note);
  searchStatus_ = status;
  MarkFields(result);
  model_->SetResult(std::move(result));
  for (int column = 0; column < DesignTableModel::ColumnCount; ++column)
    table_->setColumnHidden(column, !model_->Applies(column));
  SizeColumns();
  // The best row of the current order is selected, so its diagram shows.
  // Only a table that has the keyboard moves its current cell: elsewhere
  // that would tell a screen reader the focus went to the table while the
  // user types in a field.
  if (sorted_->rowCount() > 0) {
    const QModelIndex best = sorted_->index(0, DesignTableModel::Rank);
    const auto how = QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    if (table_->hasFocus())
      table_->selectionModel()->setCurrentIndex(best, how);
    else
      table_->selectionModel()->select(best, how);
  }
  SelectionChanged();
}

int DesignerWindow::SelectedRow() const {
  const QModelIndexList rows = table_->selectionModel()->selectedRows();
  if (rows.isEmpty()) return -1;
  return sorted_->mapToSource(rows.front()).row();
}

void DesignerWindow::SelectionChanged() {
  const DesignRow* row = model_->RowAt(SelectedRow());
  toMain_->setEnabled(row != nullptr);
  ShowStatus();
  if (!row) {
    diagram_->Clear();
    batch_->Clear();
    designer_accessibility::Announce(spread_, QString());
    return;
  }
  // The circuit the table ranks by: as built when it ranks as built.
  diagram_->SetScene(SceneOf(model_->Result().mode, *row, shown_),
                     QStringLiteral("この組み合わせの実回路は発振しません"));
  UpdateSpread();
}

// The search's count or problem, and, when the table's figures for the
// circuit as built differ from the ideal ones, what the main window will
// show for the selected row: it computes the ideal circuit.
void DesignerWindow::ShowStatus() {
  QString text = searchStatus_;
  const DesignRow* row = model_->RowAt(SelectedRow());
  const int mode = model_->Result().mode;
  // The as-built columns read otherwise than the ideal ones, or rank the
  // rows: say which figure the main window will show.
  const bool builtDiffers =
      row && row->asBuiltWorks &&
      (TimingText(mode, row->asBuiltTiming) != TimingText(mode, row->timing) ||
       (mode != 3 && DutyText(row->asBuiltDuty) != DutyText(row->duty)));
  if (row && (rankAsBuilt_->isChecked() || builtDiffers)) {
    QString shown = (mode == 3 ? QStringLiteral("パルス幅 ") : QStringLiteral("周波数 ")) +
                    Q(TimingText(mode, row->timing));
    if (mode != 3) shown += QStringLiteral("、デューティー比 ") + Q(DutyText(row->duty));
    text += QStringLiteral("　メイン画面は理想の回路を計算します：#%1 は %2 と表示されます")
                .arg(QString::number(row->rank), shown);
  }
  designer_accessibility::Announce(status_, text);
}

void DesignerWindow::UpdateSpread() {
  const DesignRow* row = model_->RowAt(SelectedRow());
  if (!row) return;
  const int mode = model_->Result().mode;
  const double rt = resistorTolerance_->value(), ct = capacitorTolerance_->value();
  const SpreadFigures s = SpreadOf(mode, *row, rt / 100, ct / 100, shown_);
  batch_->Show(mode, *row, shown_, rt / 100, ct / 100);
  const QString name = mode == 3 ? QStringLiteral("パルス幅") : QStringLiteral("周波数");
  const bool asBuilt = shown_.rankAsBuilt;
  if (asBuilt && !row->asBuiltWorks) {
    designer_accessibility::Announce(spread_,
                                     QStringLiteral("この組み合わせの実回路は発振しません"));
    return;
  }
  const double base = asBuilt ? row->asBuiltTiming : row->timing;
  QString text = QStringLiteral("許容差 R ±%1 %・C ±%2 % でのばらつき（%3）：")
                     .arg(QString::number(rt), QString::number(ct),
                          asBuilt ? QStringLiteral("実回路") : QStringLiteral("理想の回路"));
  if (s.mayStop) {
    text += QStringLiteral("発振しない組み合わせがあります（%1 最大 %2）")
                .arg(name, Q(TimingText(mode, s.timingMax)));
  } else {
    text += QStringLiteral("%1 %2 〜 %3（%4 〜 %5）")
                .arg(name, Q(TimingText(mode, s.timingMin)), Q(TimingText(mode, s.timingMax)),
                     Q(ErrorText((s.timingMin - base) / base)),
                     Q(ErrorText((s.timingMax - base) / base)));
    if (mode != 3)
      text += QStringLiteral("、デューティー比 %1 〜 %2")
                  .arg(Q(DutyText(s.dutyMin)), Q(DutyText(s.dutyMax)));
  }
  designer_accessibility::Announce(spread_, text);
}

// The request behind the table, for the head of the copy and of the file.
std::vector<std::pair<QString, QString>> DesignerWindow::About() const {
  const DesignRequest r = Request();
  const bool period = r.mode == 3;
  auto range = [](const RangeRow& row) {
    return row.minText->text() + QLatin1Char(' ') + row.minUnit->currentText() +
           QStringLiteral(" 〜 ") + row.maxText->text() + QLatin1Char(' ') +
           row.maxUnit->currentText();
  };
  QString ranges = QStringLiteral("Ra ") + range(ra_);
  if (!period) ranges += QStringLiteral("、Rb ") + range(rb_);
  ranges += QStringLiteral("、C ") + range(c_);
  return {
      {QStringLiteral("回路"), QString::fromUtf8(ModeOf(r.mode).caption)},
      {period ? QStringLiteral("パルス幅") : QStringLiteral("周波数"),
       timing_->text() + QLatin1Char(' ') + timingUnit_->currentText()},
      {QStringLiteral("デューティー比"),
       period
           ? QStringLiteral("なし（単安定動作）")
           : (r.duty.empty() ? QStringLiteral("指定なし") : duty_->text() + QStringLiteral(" %"))},
      {QStringLiteral("系列"), QStringLiteral("抵抗 ") + resistorSeries_->currentText() +
                                   QStringLiteral("、コンデンサ ") +
                                   capacitorSeries_->currentText()},
      {QStringLiteral("範囲"), ranges},
      {QStringLiteral("電源電圧"),
       (std::isfinite(r.vcc) ? Q(NumberText(r.vcc)) : vcc_->text()) + QStringLiteral(" V")},
      {QStringLiteral("タイマー"), timer_->currentText()},
      {QStringLiteral("ダイオード"),
       r.mode == 2 ? diode_->currentText() : QStringLiteral("なし（無安定動作 2 のみ）")},
      {QStringLiteral("順位付け"),
       r.rankAsBuilt ? QStringLiteral("実回路の値") : QStringLiteral("理想の回路の値")},
      {QStringLiteral("誤差"), QStringLiteral("目標に対する相対誤差（%）")},
  };
}

std::vector<int> DesignerWindow::ShownOrder() const {
  std::vector<int> order;
  for (int row = 0; row < sorted_->rowCount(); ++row)
    order.push_back(sorted_->mapToSource(sorted_->index(row, 0)).row());
  return order;
}

QString DesignerWindow::TableText() const {
  ExportTable table;
  table.about = About();
  for (int column = 0; column < DesignTableModel::ColumnCount; ++column)
    if (model_->Applies(column))
      // "#" would read as a comment line to a spreadsheet.
      table.headings << (column == DesignTableModel::Rank ? QStringLiteral("順位")
                                                          : model_->Heading(column));
  for (int row = 0; row < sorted_->rowCount(); ++row) {
    QStringList cells;
    for (int column = 0; column < DesignTableModel::ColumnCount; ++column)
      if (model_->Applies(column)) cells << sorted_->index(row, column).data().toString();
    table.rows.push_back(cells);
  }
  return AsTabText(table);
}

QByteArray DesignerWindow::TableCsv() const {
  ExportTable table = CsvTable(model_->Result(), ShownOrder());
  table.about = About();
  return AsCsv(table);
}

bool DesignerWindow::WriteCsv(const QString& path, QString* why) const {
  // Written whole or not at all: an existing file is replaced only on success.
  QSaveFile file(path);
  const QByteArray bytes = TableCsv();
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    if (why) *why = file.errorString();
    return false;
  }
  return true;
}

void DesignerWindow::CopyTable() { QApplication::clipboard()->setText(TableText()); }

void DesignerWindow::ExportCsv() {
  const QString path = QFileDialog::getSaveFileName(
      this, QStringLiteral("CSVに保存"), QStringLiteral("555-design.csv"),
      QStringLiteral("CSV ファイル (*.csv);;すべてのファイル (*)"));
  if (path.isEmpty()) return;
  QString why;
  if (!WriteCsv(path, &why))
    QMessageBox::critical(this, QStringLiteral("エラー"),
                          QStringLiteral("保存できませんでした：%1\n%2").arg(path, why));
}

// The parts go in as a user would type them, and then the main window's own
// frequency button (sec in mode 3) computes what they give, so no figure of
// the previous parts stays beside them.
void DesignerWindow::SendToMainWindow() {
  const DesignRow* row = model_->RowAt(SelectedRow());
  if (!row || !link_) return;
  const int mode = model_->Result().mode;
  ApplyRow(*link_, mode, *row);
  const QString button = mode == 3 ? QStringLiteral("sec") : QStringLiteral("Hz");
  const QString rank = QString::number(row->rank);
  designer_accessibility::Announce(
      status_, link_->Press(MainButton::Hz)
                   ? QStringLiteral("#%1 をメイン画面に書き込み、%2 を押しました").arg(rank, button)
                   : QStringLiteral("#%1 をメイン画面に書き込みました").arg(rank));
}
