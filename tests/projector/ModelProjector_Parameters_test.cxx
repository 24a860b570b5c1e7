// Projector parameters and body names: shared handles and the default former.
#include <ModelProjector/ModelProjector_BodyNameFormer.hxx>
#include <ModelProjector/ModelProjector_ProjectorParameters.hxx>

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

using namespace vorna;

// Both parameter objects are alive during the comparison, since the temporary lasts until the end
// of its statement. Different addresses therefore mean two separate formers and not one allocation
// used twice.
TEST(ModelProjectorParameters, EachObjectHasItsOwnDefaultFormer)
{
    const ModelProjector_ProjectorParameters parameters;
    ASSERT_NE(parameters.BodyNameFormer(), nullptr);
    EXPECT_NE(ModelProjector_ProjectorParameters().BodyNameFormer(), parameters.BodyNameFormer());
}

TEST(ModelProjectorParameters, CopiesShareOneObjectAndTheFormerIsShared)
{
    ModelProjector_ProjectorParameters parameters;
    // The copy is taken before the setters run, so the new values can reach it only through an
    // object shared by both handles.
    const ModelProjector_ProjectorParameters copy = parameters;
    parameters.SetSmoothEdgeAngle(1.25);
    parameters.SetMode(ModelProjector_ProjectorParameters::PreferBRep);
    EXPECT_EQ(copy.SmoothEdgeAngle(), 1.25);
    EXPECT_EQ(copy.Mode(), ModelProjector_ProjectorParameters::PreferBRep);

    const auto former = std::make_shared<ModelProjector_BodyNameFormer>();
    parameters.SetBodyNameFormer(former);
    EXPECT_EQ(copy.BodyNameFormer(), former); // the object itself, not a copy

    // The getter hands out the stored pointer itself.
    copy.BodyNameFormer().reset();
    // Resetting through the const copy clears the former for the original as well. The object
    // itself survives, because the local variable still owns it.
    EXPECT_EQ(parameters.BodyNameFormer(), nullptr);
}

TEST(ModelProjectorBodyNameFormer, DefaultNamesArePartUuidKindTagAndIndex)
{
    const ModelData_Part part;
    // Kept as a separate std::string, so it does not depend on the temporary that ToString()
    // returns.
    const std::string uuid = part.Uuid().ToString().Data();
    ModelProjector_BodyNameFormer former;

    struct Case
    {
        bool brep;
        std::size_t index;
        std::string suffix;
    };
    // The largest index checks that no digits are lost through a narrower integer type. For a mesh
    // body with index 12 the whole name is the part's uuid followed by "/p_12".
    const Case cases[] = {
        {true, 0, "/b_0"},
        {true, 12, "/b_12"},
        {false, 0, "/p_0"},
        {false, 12, "/p_12"},
        {true, std::numeric_limits<std::size_t>::max(),
         "/b_" + std::to_string(std::numeric_limits<std::size_t>::max())},
    };
    for (const Case& c : cases) {
        const Base_String name =
            c.brep ? former.FormBRepBodyName(part, c.index) : former.FormPolyBodyName(part, c.index);
        EXPECT_EQ(name.Data(), uuid + c.suffix);
    }

    // Two handles of one part name alike; another part names otherwise.
    const ModelData_Part samePart = part; // NOLINT(performance-unnecessary-copy-initialization): a second handle
    EXPECT_EQ(former.FormBRepBodyName(samePart, 3), former.FormBRepBodyName(part, 3));
    EXPECT_NE(former.FormBRepBodyName(ModelData_Part(), 3), former.FormBRepBodyName(part, 3));
}
