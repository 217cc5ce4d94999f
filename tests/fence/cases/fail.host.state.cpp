#include "state/book.h"
