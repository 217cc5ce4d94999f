#include "ui/texts.h"
