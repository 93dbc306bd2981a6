#include "cli/report.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "calc/timing.h"
#include "cli/command_table.h"
#include "cli/spread_svg.h"
#include "cli/timing_svg.h"
#include "design/circuit.h"
#include "design/figure_text.h"

namespace {

// Writes `text` to `path` whole or not at all, as the designer's CSV is
// written: a file that is there is replaced only once its successor is
// complete (written beside it and renamed over it, its permissions kept),
// and a new file that could not be completed is removed, so a full disk
// leaves things as they were. A device or a pipe (/dev/stdout) is written
// directly. Gives why it failed, or nothing.
std::string WriteWhole(const std::string& path, const std::string& text) {
  namespace fs = std::filesystem;
  auto failed = [](int error) { return std::string(std::strerror(error ? error : EIO)); };
  auto direct = [&](const std::string& to, bool removeOnFailure) {
    errno = 0;
    std::ofstream file(to, std::ios::binary | std::ios::trunc);
    if (file) file << text;
    if (file) file.close();
    if (file) return std::string();
    const std::string why = failed(errno);
    std::error_code ignored;
    if (removeOnFailure) fs::remove(to, ignored);
    return why;
  };
  std::error_code error;
  // A link is followed, so that the file it names is replaced, not the link.
  const fs::path target = fs::is_symlink(fs::symlink_status(path, error))
                              ? fs::weakly_canonical(path, error)
                              : fs::path(path);
  const fs::file_status status = fs::status(target, error);
  if (!fs::exists(status)) {
    // Nothing there to keep: a name that cannot be a file (a missing
    // folder, a trailing slash) fails as it did.
    const bool created =
        !fs::exists(fs::status(path, error)) && error != std::errc::not_a_directory;
    return direct(path, created);
  }
  if (!fs::is_regular_file(status)) return direct(path, false);
  if (::access(target.c_str(), W_OK) != 0) return failed(errno);
  std::string hidden = target.filename().string();
  hidden.insert(hidden.begin(), '.');
  hidden += ".XXXXXX";
  std::string temporary = (target.parent_path() / hidden).string();
  const int descriptor = ::mkstemp(temporary.data());
  if (descriptor < 0) return failed(errno);
  ::close(descriptor);
  std::string why = direct(temporary, true);
  if (why.empty()) {
    fs::permissions(temporary, status.permissions(), error);
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
      why = failed(errno);
      fs::remove(temporary, error);
    }
  }
  return why;
}

// The figures of a circuit for the diagram's caption: "f = 687 Hz · duty =
// 52.4 %", "T = 0.0001099 sec"; as built, why it does not run.
std::string Caption(int mode, const CircuitParts& k, const std::optional<BuildParts>& asBuilt) {
  double timing = 0, duty = 0;
  if (asBuilt) {
    const AsBuiltFigures f = EvaluateAsBuilt({mode, k.ra, k.rb, k.c}, *asBuilt);
    if (!f.Works()) return StatusText(f.status, mode);
    timing = mode == 3 ? f.period : f.frequency;
    duty = f.duty;
  } else {
    const Result<float> solved = SolveFrequency(mode, k.ra, k.rb, k.c);
    const Result<double> percent = mode == 3 ? Result<double>{} : DutyPercent(mode, k.ra, k.rb);
    if (!solved.ok()) return "";
    if (!percent.ok()) return "f = " + ShownText(ResultKind::Frequency, solved.value);
    timing = solved.value;
    duty = percent.value;
  }
  if (mode == 3) return "T = " + ShownText(ResultKind::Period, timing);
  return "f = " + ShownText(ResultKind::Frequency, timing) +
         " · duty = " + ShownText(ResultKind::Plain, duty);
}

// Writes the timing diagram of a circuit (as built when parts are given),
// with the batch's histogram beside it when a spread is given; the failure
// when it cannot.
std::optional<Failure> WriteDiagram(const std::string& path, int mode, const CircuitParts& k,
                                    const std::optional<BuildParts>& asBuilt,
                                    const SpreadResult* spread) {
  TimingDiagram diagram{mode, k.ra, k.rb, k.c, "Ra " + k.raText, Caption(mode, k, asBuilt)};
  if (mode != 3) diagram.parts += " · Rb " + k.rbText;
  diagram.parts += " · C " + k.cText;
  if (asBuilt) {
    diagram.parts += " · " + BuildPartsText(*asBuilt, mode);
    diagram.figures = "as built: " + diagram.figures;
  }
  const Svg timing = TimingPicture(diagram, asBuilt);
  if (timing.text.empty())
    return Failure{1, "the circuit as built does not oscillate: no timing diagram"};
  const Svg histogram = spread ? HistogramPicture(*spread) : Svg{};
  const std::string svg = histogram.text.empty() ? timing.text : SvgBeside(timing, histogram);
  if (const std::string why = WriteWhole(path, svg); !why.empty())
    return Failure{1, "cannot write " + path + ": " + why};
  return std::nullopt;
}

}  // namespace

std::string ModeLabel(int mode) {
  return "mode " + std::to_string(mode) + " (" + std::string(ModeOf(mode).word) + ")";
}

std::string VoltsText(double volts) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g V", volts);
  return text;
}

std::string BuildPartsText(const BuildParts& parts, int mode,
                           const std::optional<SpreadRange>& supply) {
  std::string text =
      "Vcc " +
      (supply ? VoltsText(supply->low) + " … " + VoltsText(supply->high) : VoltsText(parts.vcc)) +
      ", timer " + parts.timer.name;
  if (mode == 2) text += ", diodes " + parts.diode.name;
  return text;
}

Warning SupplyWarningOf(const SupplyWarning& supply) {
  return {"supply_range", SupplyWarningText(supply), supply};
}

void AddSpreadAndDiagram(Answer& answer, const CircuitParts& k,
                         const std::optional<SpreadRequest>& spread,
                         const std::optional<std::string>& svg,
                         const std::optional<BuildParts>& asBuilt) {
  if (spread) {
    SpreadRequest request = *spread;
    request.ra = k.ra;
    request.rb = request.mode == 3 ? 0 : k.rb;
    request.c = k.c;
    const SpreadResult& result = answer.spread.emplace(request, EvaluateSpread(request)).result;
    if (result.status == SpreadStatus::NominalFails) {
      answer.failure = Failure{1, "--spread: the circuit as built does not oscillate"};
      return;
    }
    if (!result.ok()) {
      answer.failure = Failure{1, "--spread: " + result.error};
      return;
    }
  }
  if (!svg) return;
  answer.failure =
      WriteDiagram(*svg, answer.mode, k, asBuilt, answer.spread ? &answer.spread->result : nullptr);
  if (!answer.failure) answer.svg = svg;
}

size_t TextWidth(std::string_view text) {
  size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

std::string TerminalLines(std::string_view message) {
  std::string out;
  for (size_t i = 0; i < message.size(); ++i) {
    if (message[i] == '\r') {
      out += '\n';
      if (i + 1 < message.size() && message[i + 1] == '\n') ++i;
    } else {
      out += message[i];
    }
  }
  return out;
}

std::string Table(const std::vector<std::vector<std::string>>& rows, size_t indent) {
  std::vector<size_t> widths;
  for (const auto& row : rows)
    for (size_t i = 0; i < row.size(); ++i) {
      if (widths.size() <= i) widths.push_back(0);
      widths[i] = std::max(widths[i], TextWidth(row[i]));
    }
  std::string text;
  for (const auto& row : rows) {
    text.append(indent, ' ');
    for (size_t i = 0; i < row.size(); ++i) {
      text += row[i];
      if (i + 1 < row.size()) text += std::string(widths[i] - TextWidth(row[i]) + 2, ' ');
    }
    text += "\n";
  }
  return text;
}
