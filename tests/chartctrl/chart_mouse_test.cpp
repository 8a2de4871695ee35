#include "ChartFixture.h"
