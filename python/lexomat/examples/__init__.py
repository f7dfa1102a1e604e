"""Example programs that use lexomat."""
