#include "ui/insert_l.h"
