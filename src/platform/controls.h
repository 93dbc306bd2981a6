#pragma once

// The controls a form is built from.
#include "platform/button.h"
#include "platform/check_box.h"
#include "platform/combo_box.h"
#include "platform/edit.h"
#include "platform/image.h"
#include "platform/label.h"
#include "platform/radio_button.h"
