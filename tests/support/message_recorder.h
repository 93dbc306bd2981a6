#pragma once

#include <ostream>

#include "messages/message_dialog.h"

// Installs the default presenter of the test binaries: any dialog not expected
// by a MessageRecorder is a test failure.
void InstallUnexpectedDialogGuard();

// GoogleTest prints the dialog type by name in failed expectations.
void PrintTo(TMsgDlgType type, std::ostream* os);
