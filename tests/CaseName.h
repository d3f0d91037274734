#pragma once
#include <cctype>
#include <string>

// Names the instances of a parameterized suite after their case's readable `name`, with every
// character that is not a letter or a digit turned into '_' (GoogleTest allows nothing else):
//   INSTANTIATE_TEST_SUITE_P(Cuts, LinearCutTable, ::testing::ValuesIn(Cases()), CaseName{});
struct CaseName {
    template <class ParamInfo>
    std::string operator()(const ParamInfo& info) const {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    }
};
