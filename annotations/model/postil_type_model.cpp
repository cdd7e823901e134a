#include "annotations/model/postil_type_model.h"

namespace annotations {

PostilTypeModel& PostilTypeModel::shareInstance() {
    // Made once even when two threads ask at the same time; never freed, so
    // it outlives every document that reads it at exit.
    static PostilTypeModel* instance = new PostilTypeModel();
    return *instance;
}

}  // namespace annotations
