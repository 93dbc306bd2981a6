#include "platform/application.h"
#include "window/unit1.h"

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  application.Initialize();
  application.SetTitle("Quomira");
  application.CreateForm(Form1);
  return application.Run();
}
