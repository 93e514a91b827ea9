#include "automation/lo/lo_document.h"
