// The keyed record store in one include: declarations and layouts, the operations on
// files and keys, views, stored layouts, and how a data file is found by its name.
#pragma once

#include "runtime/store/data_file_name.h"
#include "runtime/store/file.h"
#include "runtime/store/layout.h"
#include "runtime/store/stored_layout.h"
#include "runtime/store/view.h"
