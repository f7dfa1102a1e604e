# SPDX-License-Identifier: MIT
"""Example programs that use lexomat."""
