#pragma once

#include <stdexcept>

// A stored row that cannot be read: an enumeration index outside its range, or
// user information that is not a JSON object. Readers log and skip such a row.
class StoredValueError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
