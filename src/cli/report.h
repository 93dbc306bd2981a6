#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/answer.h"

// What the runners and the printers share: names, units, tables, files.

// "mode 1 (astable)" and the like, for messages.
std::string ModeLabel(int mode);

// "3.3 V"
std::string VoltsText(double volts);

// "Vcc 5 V, timer NE555, diodes 1N4148" (no diodes outside mode 2); with a
// supply range, "Vcc 4.5 V … 5.5 V, …".
std::string BuildPartsText(const BuildParts& parts, int mode,
                           const std::optional<SpreadRange>& supply = {});

// The supply outside the timer's datasheet range, as a warning.
Warning SupplyWarningOf(const SupplyWarning& supply);

// A circuit in ohms and farads (rb unused in mode 3) with the captions of
// its parts as the user wrote or chose them ("Ra 1 KΩ").
struct CircuitParts {
  float ra = 0, rb = 0, c = 0;
  std::string raText, rbText, cText;
};

// The batch spread of a circuit and its timing diagram (as built when parts
// are given, with the batch's histogram beside it), as far as asked, put into
// the answer; a failure there when the library refuses the batch or the file
// cannot be written.
void AddSpreadAndDiagram(Answer& answer, const CircuitParts& k,
                         const std::optional<SpreadRequest>& spread,
                         const std::optional<std::string>& svg,
                         const std::optional<BuildParts>& asBuilt);

// Lines with CR LF or CR turned into plain line feeds, for a terminal.
std::string TerminalLines(std::string_view message);

// The number of characters (code points) of a UTF-8 text, for alignment.
size_t TextWidth(std::string_view text);

// Rows as columns padded to their widest cell (counted in characters), two
// spaces apart, each row after `indent` spaces and ending in a line feed.
std::string Table(const std::vector<std::vector<std::string>>& rows, size_t indent = 0);
