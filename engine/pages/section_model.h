#pragma once
// Annotation records as the page layer passes them on: shared, never copied
// or changed here.

#include "engine/annotation-file/ini_section_model.h"

#include <memory>
#include <vector>

namespace pages {

using SectionModel = annotation_file::RecordPtr;
using SectionModels = annotation_file::PageList;

}  // namespace pages
