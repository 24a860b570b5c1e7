// The tool base is defined in its header; this unit gives the module library its
// anchor for the base's virtual table.
#include <ModelSimplifier/ModelSimplifier_SimplifierTool.hxx>
