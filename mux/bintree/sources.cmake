# A binary tree with values at the leaves and optional data at inner nodes, and a cursor that walks and edits it.
