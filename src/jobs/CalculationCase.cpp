#include "jobs/CalculationCase.h"
