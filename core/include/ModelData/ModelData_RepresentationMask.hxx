// Selects representations of a part: the B-rep and three levels of detail of poly representations.
#ifndef VORNA_MODELDATA_REPRESENTATIONMASK_HXX
#define VORNA_MODELDATA_REPRESENTATIONMASK_HXX

namespace vorna {

enum ModelData_RepresentationMask : unsigned int
{
    ModelData_RM_BRep = 0x01,
    ModelData_RM_FineLOD = 0x10,
    ModelData_RM_MediumLOD = 0x20,
    ModelData_RM_CoarseLOD = 0x40,
    ModelData_RM_Poly = 0x70,
    ModelData_RM_Any = 0x71
};

} // namespace vorna

#endif
