#pragma once
// Annotation records as the page layer passes them on: shared, never copied
// or changed here. The record type belongs to the annotation file store.

#include <memory>
#include <vector>

class INISectionModel;

namespace pages {

using SectionModel = std::shared_ptr<INISectionModel>;
using SectionModels = std::vector<SectionModel>;

}  // namespace pages
