#include <memory>

#include "app/designer_opener.h"
#include "app/form1_link.h"
#include "designer/designer_launch.h"
#include "window/unit1.h"

DesignerWindow* OpenDesigner(TForm1& form, int mode) {
  return ShowDesigner(*form.Widget(), mode, [&form] { return std::make_unique<Form1Link>(form); });
}
