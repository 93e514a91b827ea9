#include "app/frmMain.h"
namespace app {
int RunPelmaron() { return 0; }
}
