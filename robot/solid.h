// A 3D object painted as flat-shaded triangles in back-to-front order from a
// BSP tree; its connection list holds groups vertex, vertex, vertex, -colour.
#pragma once

#include "threed.h"

#include <cstdint>

struct TRIANGLE {
    VECTOR V1, V2, V3;
    VECTOR Normal;   // unit normal, (V1 - V2) x (V1 - V3)
    double d;        // plane: Normal·p + d = 0
    VECTOR Centroid;
    std::int16_t ColorNdx;
    TRIANGLE* Next;  // master list
};

struct BSPNode {
    TRIANGLE* Tri;
    BSPNode* Inside;   // negative side of Tri's plane
    BSPNode* Outside;  // non-negative side
};

struct TLIST {
    TRIANGLE* T;
    TLIST* Next;
};

struct RGBCOLOR {
    std::uint8_t r, g, b, pad;
};

class TThreeDSolid : public TThreeD {
public:
    static constexpr int PaletteSize = 100;
    // A corner closer than this to a plane lies on it.
    static constexpr double OnPlane = 0.001;
    // Accepted range slack of an edge's intersection parameter.
    static constexpr double ParamSlack = 0.001;
    // Bounds of one build, whatever the order in which splitters are taken:
    // the triangles it makes (those given and every piece cut from them) and
    // the levels of the tree, which painting keeps on a stack of its own.
    static constexpr int PiecesPerTriangle = 64;
    static constexpr int MaxDepth = 1000;
    enum class Bound { None, Pieces, Depth };
    // How far from the window's centre, in pixels, a painted corner may lie.
    static constexpr double GuardBand = 16000;

    TThreeDSolid();
    ~TThreeDSolid() override;
    TThreeDSolid(const TThreeDSolid&) = delete;
    TThreeDSolid& operator=(const TThreeDSolid&) = delete;

    // Rebuilds the triangles and the tree from Points and Connect.
    void Read3DObject();
    // The same from triangles given directly (a scene larger than the
    // connection list holds): DisposeAll, AddTriangle for each, BuildTree.
    void DisposeAll();
    void AddTriangle(const VECTOR& v1, const VECTOR& v2, const VECTOR& v3, std::int16_t colorNdx);
    void BuildTree();
    // Paints the tree back to front from From; style is unused.
    void View(Canvas& dc, std::int16_t style) override;

    void CalcTriNormals(TLIST* list);
    void CalcPlaneEqs(TLIST* list);
    void PrecomputeCentroids();
    // The tree of list (which stays the caller's); nothing is built below
    // MaxDepth levels.
    BSPNode* MakeBSPTree(TLIST* list);
    BSPNode* MakeBSPNode(TRIANGLE* t);
    // Appends t to a work list; end points at the list's last Next field
    // (or at its head when empty) and is moved to the new entry's.
    void AddList(TLIST**& end, TRIANGLE* t);
    double CalcSign(const VECTOR& p, const TRIANGLE& plane) const;
    // Sets out to where the plane cuts a..b; false when the cut lies off the edge.
    bool Intersect(const TRIANGLE& plane, const VECTOR& a, const VECTOR& b, VECTOR& out) const;
    void InsertTriangle(TLIST**& end, const VECTOR& a, const VECTOR& b, const VECTOR& c,
                        const TRIANGLE& source);
    void Split(TLIST**& outside, TLIST**& inside, double sa, double sb, double sc,
               const TRIANGLE& plane, TRIANGLE& t);
    void DisposeBSP(BSPNode* node);
    void TraverseTree(Canvas& dc, const BSPNode* node);
    void DisplayTriangle(Canvas& dc, const TRIANGLE& t);
    ColorRef ComputeColor(const VECTOR& centroid, const VECTOR& normal, std::int16_t index) const;
    void WorldToDisplay(double x, double y, double z, int& outx, int& outy) const;

    RGBCOLOR ColorPal[PaletteSize];
    std::int16_t NumColors;
    double Ambient;
    double Diffuse;
    VECTOR Light;
    TRIANGLE* TriL;
    BSPNode* Tree;
    // The bound the last build reached: at the piece bound it stopped cutting
    // (a straddling triangle went whole to one side), at the depth bound it
    // left out what lay deeper.
    Bound Exceeded;
    // Triangles given to the last build, before any was cut.
    int Given() const { return GivenTriangles; }

private:
    static void FreeList(TLIST* list);
    // Hands t whole to the side its farthest corner lies on.
    void ToFarthestSide(TLIST**& outside, TLIST**& inside, double sa, double sb, double sc,
                        TRIANGLE& t);
    int GivenTriangles;
    int Pieces;      // triangles made by this build so far
    // PiecesPerTriangle for each triangle given; no bound outside a build.
    int PieceLimit;
};
