#pragma once
// The tables of a resource that only the agency writes: its work experience and interviews.

namespace agency {

void registerSchema();

}  // namespace agency
