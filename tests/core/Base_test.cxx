// Contracts of the base services: allocation, strings, identifiers, settings, triangulation.
#include <Base/Base_Allocator.hxx>
#include <Base/Base_Assert.hxx>
#include <Base/Base_IncrementalMeshTriangulator.hxx>
#include <Base/Base_Settings.hxx>
#include <Base/Base_String.hxx>
#include <Base/Base_Uuid.hxx>
#include <ModelData/ModelData_Part.hxx>

#include "VornaTestFixtures.hxx"

#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <vector>

using namespace vorna;

TEST(BaseAllocator, AllocatesAndRaisesBadAllocOnFailure)
{
    // A request for zero bytes must still give a block that can be freed.
    void* block = vorna_malloc(0);
    EXPECT_NE(block, nullptr);
    vorna_free(block);
    vorna_free(nullptr);
    EXPECT_THROW(vorna_malloc(std::numeric_limits<std::size_t>::max() / 2), std::bad_alloc);

    std::vector<int, Base_Allocator<int>> numbers(1000, 7);
    EXPECT_EQ(numbers[999], 7);
    // A quarter of the largest size, times eight bytes for a double, no longer fits in size_t, so
    // the allocator has to refuse the count itself.
    EXPECT_THROW(Base_Allocator<double>().allocate(std::numeric_limits<std::size_t>::max() / 4), std::bad_alloc);
    // allocate_shared rebinds the allocator to its own internal type, so this also exercises the
    // converting constructor. The arguments 3, 1 build three elements of value 1.
    auto shared = std::allocate_shared<std::vector<int>>(Base_Allocator<std::vector<int>>(), 3, 1);
    EXPECT_EQ(shared->size(), 3u);
}

// The invariant check is evaluated, and stops the program with its place and condition,
// in builds with asserts on (the sanitized one); elsewhere its condition is not evaluated.
TEST(BaseAssert, FalseConditionAbortsOnlyWhenAssertsAreOn)
{
    int evaluated = 0;
    const auto holds = [&evaluated] {
        ++evaluated;
        return true;
    };
    static_cast<void>(holds);
    VORNA_ASSERT(holds());
#ifdef VORNA_ENABLE_ASSERTS
    EXPECT_EQ(evaluated, 1);
    EXPECT_DEATH(VORNA_ASSERT(evaluated == 2), "Base_test\\.cxx:[0-9]+: assertion failed: evaluated == 2");
#else
    EXPECT_EQ(evaluated, 0);
    VORNA_ASSERT(evaluated == 2);
#endif
}

// Converts in both directions, with one to four UTF-8 bytes per character. A cut-off sequence
// gives one replacement character per byte, so E2 82 without its third byte becomes two.
TEST(BaseString, Utf8AndUtf16RoundTrip)
{
    struct Case
    {
        const char* utf8;
        std::u16string utf16;
    };
    const std::vector<Case> cases = {
        {"", u""},
        {"plain", u"plain"},
        {"\xC3\xA9t\xC3\xA9", u"\u00e9t\u00e9"},
        {"\xE2\x82\xAC", u"\u20ac"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"}, // a surrogate pair
    };
    for (const auto& c : cases) {
        const Base_UTF16String s(c.utf8);
        EXPECT_EQ(s.Data(), c.utf16);
        EXPECT_EQ(s.ToUtf8(), std::string(c.utf8));
    }
    // Malformed input becomes replacement characters instead of being dropped or read past the end.
    EXPECT_EQ(Base_UTF16String("a\xE2\x82").Data(), std::u16string(u"a\ufffd\ufffd"));
    // A high surrogate with no partner has no UTF-8 form and becomes U+FFFD, which is EF BF BD.
    EXPECT_EQ(Base_UTF16String(std::u16string(1, char16_t(0xD800))).ToUtf8(), std::string("\xEF\xBF\xBD"));
    EXPECT_EQ(Base_String(Base_UTF16String("x")).Data(), "x");
}

TEST(BaseUuid, GeneratedIdsAreDistinctVersionFour)
{
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const Base_Uuid id = Base_Uuid::Generate();
        const std::string text = id.ToString().Data();
        ASSERT_EQ(text.size(), 36u);
        // The text has groups of 8, 4, 4, 4 and 12 digits, so index 14, after 8 + 1 + 4 + 1
        // characters, is the version digit.
        EXPECT_EQ(text[14], '4');
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 100u);
    EXPECT_TRUE(Base_Uuid().IsNil());
    ModelData_Part part;
    // A part keeps its identifier between calls, separate parts differ, and a null part reports
    // the nil one.
    EXPECT_EQ(part.Uuid(), part.Uuid());
    EXPECT_NE(part.Uuid(), ModelData_Part().Uuid());
    EXPECT_TRUE(ModelData_Part(nullptr).Uuid().IsNil());
}

// The settings object is shared by the whole process, so the resets at the end also keep this test
// from affecting others.
TEST(BaseSettings, DefaultsUntilSetAndAfterReset)
{
    Base_Settings& settings = Base_Settings::Default();
    EXPECT_EQ(&settings, &Base_Settings::Default());
    EXPECT_FALSE(settings.BoolValue(Base_Settings::PipelineIncludesSolidSplitter, false));
    EXPECT_TRUE(settings.BoolValue(Base_Settings::SceneGraphConversionFlag, true));
    settings.SetBoolValue(Base_Settings::PipelineIncludesSolidSplitter, true);
    settings.SetBoolValue(Base_Settings::SceneGraphConversionFlag, false);
    // The settings are read back by number, which ties the two names to 7100 and 0. The fallback
    // is the opposite of the stored value, so a lost setting would show.
    EXPECT_TRUE(settings.BoolValue(7100, false));
    EXPECT_FALSE(settings.BoolValue(0, true));
    settings.Reset(7100);
    settings.Reset(0);
    EXPECT_FALSE(settings.BoolValue(7100, false));
    EXPECT_TRUE(settings.BoolValue(0, true));
}

TEST(BaseIncrementalMeshTriangulator, AttachesTriangulationsToTheFaces)
{
    const TopoDS_Shape cube = test::MakeCube(0, 0, 0, 1);
    internal::Base_IncrementalMeshTriangulator mesher(cube, 0.01, true, std::numeric_limits<double>::max(), false,
                                                      M_PI / 2, 1e-7, true, true, 2);
    mesher.Perform();
    EXPECT_TRUE(mesher.IsDone());
    // The mesh is stored in the faces of the shape passed in, so it is found by exploring the
    // cube. A square face needs at least two triangles.
    for (TopExp_Explorer ex(cube, TopAbs_FACE); ex.More(); ex.Next()) {
        TopLoc_Location loc;
        const auto triangulation = BRep_Tool::Triangulation(TopoDS::Face(ex.Current()), loc);
        ASSERT_FALSE(triangulation.IsNull());
        EXPECT_GE(triangulation->NbTriangles(), 2);
    }
    // A negative deflection gets past the constructor and is refused by Perform.
    internal::Base_IncrementalMeshTriangulator bad(cube, -1.0, true, std::numeric_limits<double>::max(), false,
                                                   M_PI / 2, 1e-7, true, true, 2);
    EXPECT_THROW(bad.Perform(), std::invalid_argument);
}
