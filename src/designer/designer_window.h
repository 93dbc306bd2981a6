#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <QtGlobal>
#include <array>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "designer/design_model.h"

class QButtonGroup;
class QCheckBox;
class QCloseEvent;
class QKeyEvent;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;
class QTimer;
class QToolButton;
class DesignSortModel;
class DesignTableModel;
class MainWindowLink;
class TimingDiagramView;
class BatchInputsBox;
class SpreadView;

// 標準部品で設計: standard resistors and a standard capacitor for a target
// frequency (a period in mode 3) and duty ratio. The results follow the
// inputs as they are typed; the selected row shows its timing diagram and
// its spread over the part tolerances, and goes to the main window on
// request.
class DesignerWindow : public QWidget {
  Q_OBJECT

 public:
  // `link` (may be null) reads the main window's state at once and receives
  // the chosen parts; it must outlive the window.
  // `mode` (1–4) chooses the circuit instead of the main window's.
  explicit DesignerWindow(MainWindowLink* link, QWidget* parent = nullptr, int mode = 0);
  ~DesignerWindow() override;

  // The inputs as they stand.
  DesignRequest Request() const;
  // Chooses a circuit as a click on its schematic does.
  void ChooseMode(int mode);
  // The size it opens with, before the screen limits it.
  QSize DefaultSize() const;
  // Runs the search now instead of after the typing pause.
  void Recalculate();
  // Whether a search is waiting for the typing pause to end, or running.
  bool Pending() const;

  DesignTableModel& Model() const { return *model_; }
  QTableView* Table() const { return table_; }
  TimingDiagramView* Diagram() const { return diagram_; }
  SpreadView* Batch() const { return batch_; }
  // The row of the model that is selected, or -1.
  int SelectedRow() const;

  // The table as it is shown (sorted, the columns of the mode): the request
  // as "# 項目: 値" lines, then tab-separated lines of text with a heading
  // line, for the clipboard.
  QString TableText() const;
  // The same rows as CSV (see csv_export.h): the request, then the parts in
  // base units and as marked, in the order shown.
  QByteArray TableCsv() const;
  bool WriteCsv(const QString& path, QString* why = nullptr) const;

  // メイン画面へ: the selected parts into the main window, which then
  // computes what they give.
  void SendToMainWindow();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildInputs(QWidget* panel);
  QWidget* BuildResults();
  void Seed(int requestedMode);
  FieldValue Target() const;
  void SetTarget(const FieldValue& target);
  void ShowStatus();
  void SettleSpelling(QLineEdit* edit, QComboBox* unit, Quantity quantity);
  void MarkFields(const DesignResult& result);
  void SizeColumns();
  std::vector<std::pair<QString, QString>> About() const;
  std::vector<int> ShownOrder() const;
  void Schedule();
  // The typing pause's end: the search, on a thread of its own where it
  // takes long (SearchAway), the answer shown when it comes (Found) unless
  // the inputs changed meanwhile.
  void Search();
  void SearchAway(const DesignRequest& request);
  void Found(DesignResult result, const DesignRequest& request, int id, qint64 took);
  void Show(DesignResult result, const DesignRequest& request, qint64 took);
  void ModeChanged(int mode);
  void ShowMode();
  void SelectionChanged();
  void UpdateSpread();
  void CopyTable();
  void ExportCsv();
  int CurrentMode() const;

  MainWindowLink* link_;
  DesignRequest shown_;  // what the table shows the answer to
  std::unique_ptr<DesignTableModel> model_;
  DesignSortModel* sorted_ = nullptr;
  QTimer* pause_ = nullptr;
  std::thread searcher_;
  int asked_ = 0;  // the number of the search asked last
  bool searching_ = false;
  std::optional<DesignRequest> waiting_;  // asked while a search ran
  int mode_ = 1;
  int sizedFor_ = 0;  // the circuit the columns were sized for
  QString searchStatus_;
  // The frequency a period was converted from, with that period, so that
  // going back without an edit restores the figure as it was typed.
  std::optional<std::pair<FieldValue, FieldValue>> convertedFrom_;
  bool saved_ = false;

  QWidget* inputs_ = nullptr;  // the column the scroll area holds
  QButtonGroup* modes_ = nullptr;
  std::array<QToolButton*, 4> modeButtons_{};
  QLabel* timingLabel_ = nullptr;
  QLineEdit* timing_ = nullptr;
  QComboBox* timingUnit_ = nullptr;
  QLineEdit* duty_ = nullptr;
  QComboBox* resistorSeries_ = nullptr;
  QComboBox* capacitorSeries_ = nullptr;
  struct RangeRow {
    QLineEdit* minText;
    QComboBox* minUnit;
    QLineEdit* maxText;
    QComboBox* maxUnit;
  };
  RangeRow ra_{}, rb_{}, c_{};
  QSpinBox* rows_ = nullptr;
  QDoubleSpinBox* resistorTolerance_ = nullptr;
  QDoubleSpinBox* capacitorTolerance_ = nullptr;
  QLineEdit* vcc_ = nullptr;
  QComboBox* timer_ = nullptr;
  QComboBox* diode_ = nullptr;
  QCheckBox* rankAsBuilt_ = nullptr;

  QTableView* table_ = nullptr;
  QLabel* status_ = nullptr;
  TimingDiagramView* diagram_ = nullptr;
  QLabel* spread_ = nullptr;
  BatchInputsBox* batchInputs_ = nullptr;
  SpreadView* batch_ = nullptr;  // the selected row as a batch would be built
  QPushButton* toMain_ = nullptr;
};
