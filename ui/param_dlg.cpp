#include "ui/param_dlg.h"
