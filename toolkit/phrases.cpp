#include "toolkit/vtext.h"
