#!/bin/sh
# Compares the entry points exported by the C# and Java native libraries of the module
# (nm -D --defined-only) with the documented tables in entry_points/: every listed name
# must be exported, and nothing else that looks like an entry point may be. With the
# generated Java wrapper as a fourth argument, also checks that its module init looks up
# the Java upcall methods in the order of entry_points/java-upcalls.txt (the order gives
# each upcall's method index). With the generated C# wrapper as a fifth argument, also
# checks that every entry point of a method (all but constructors, destructors and the
# director plumbing) refuses a released object before using it, in both wrappers.
# Usage: check_entry_points.sh <libVornaAdvGeomCSharp.so> <libVornaAdvGeomJava.so> <tables folder>
#                              [<Java wrapper .cxx> [<C# wrapper .cxx>]]
set -eu
csharp_lib=$1
java_lib=$2
tables=$3
java_wrapper=${4:-}
csharp_wrapper=${5:-}
status=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

compare() {
    lib=$1 pattern=$2 table=$3 label=$4
    nm -D --defined-only "$lib" | awk '{print $NF}' | grep -E "$pattern" | sort -u > "$tmp/exported"
    grep -v '^#' "$table" | sed '/^$/d' | sort -u > "$tmp/expected"
    missing=$(comm -13 "$tmp/exported" "$tmp/expected")
    extra=$(comm -23 "$tmp/exported" "$tmp/expected")
    if [ -n "$missing" ]; then
        echo "$label: missing entry points:"; echo "$missing"; status=1
    fi
    if [ -n "$extra" ]; then
        echo "$label: entry points not in the table:"; echo "$extra"; status=1
    fi
    echo "$label: $(wc -l < "$tmp/exported") exported, $(wc -l < "$tmp/expected") in the table"
}

compare "$csharp_lib" '^(CSharp_vorna_|SWIGRegister|VornaAdvGeom_csharp_)' "$tables/csharp.txt" "C#"
compare "$java_lib" '^Java_vorna_VornaAdvGeomJNI_' "$tables/java.txt" "Java"
checks=2
if [ -n "$java_wrapper" ]; then
    checks=3
    grep -o '"SwigDirector_[A-Za-z_]*", "[^"]*"' "$java_wrapper" | tr -d '"' | sed 's/, / /' > "$tmp/upcalls"
    grep -v '^#' "$tables/java-upcalls.txt" | sed '/^$/d' > "$tmp/upcalls-expected"
    if ! diff -u "$tmp/upcalls-expected" "$tmp/upcalls"; then
        echo "Java: upcall methods not in the table's order"; status=1
    fi
    echo "Java: $(wc -l < "$tmp/upcalls") upcall methods"
fi

# Prints the method entry points of a generated wrapper whose body lacks the marker of the
# released-object check.
unchecked_methods() {
    awk -v marker="$2" '
        /^SWIGEXPORT/ {
            name = ""
            if (match($0, /(CSharp_vorna_|Java_vorna_VornaAdvGeomJNI_)[A-Za-z0-9_]*/)) {
                name = substr($0, RSTART, RLENGTH)
            }
            found = 0
            next
        }
        name != "" && index($0, marker) { found = 1 }
        name != "" && /^}/ { if (!found) print name; name = "" }
    ' "$1" | grep -v -E '(CSharp_vorna_|JNI_)(new|delete)_|director_(1)?connect|change_1ownership|SWIGSmartPtrUpcast|swig_1module_1init' || true
}
if [ -n "$csharp_wrapper" ]; then
    checks=$((checks + 1))
    for pair in "$csharp_wrapper:VornaBindings_SetPendingDisposed(" "$java_wrapper:the object has been deleted"; do
        unchecked=$(unchecked_methods "${pair%%:*}" "${pair#*:}")
        if [ -n "$unchecked" ]; then
            echo "methods that use a released object unchecked:"; echo "$unchecked"; status=1
        fi
    done
    echo "released-object check: every method entry point of both wrappers"
fi
if [ "$status" -eq 0 ]; then
    echo "$checks passed, 0 failed"
else
    echo "0 passed, 1 failed"
fi
exit "$status"
