#pragma once
// The edits an editor window applies to its record after its tree and grid
// show them, named inside the program only (no text of them is shown or
// stored); both windows' record updates take them. Find only looks the field
// up; the Py and Relate kinds add or update the pinyin and related-field
// subfields from the rows the cataloguing window's insertion engine wrote.

namespace editing {

enum class EditAction {
    Find,
    Add,
    Paste,
    PasteAll, // the first row of a copied block
    Delete,
    Update,
    UpdateFlag, // the indicators only
    AddPy,
    UpdatePy,
    AddRelate,
    UpdateRelate,
};

} // namespace editing
