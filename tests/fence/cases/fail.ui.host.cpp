#include "headless/headless_host.h"
